#include "plots/curve_screens.h"

#include <algorithm>
#include <cassert>

namespace tolv {

DataRange plot1YRange(const Plot1Input& in) {
  assert(in.y2.size() >= in.y1.size());
  DataRange r = kOwnRangeStart;
  for (std::size_t k = 0; k < in.y1.size(); ++k) {
    r.widen(in.y1[k]);
    r.widen(in.y2[k]);
  }
  if (!in.yref.empty() && in.yref[0] == kEpsLineMark) r.max = 1.0f;
  // Margin: whole-number width divided by 10 in whole numbers, so 0 below
  // a width of 10. Skipped for an empty plot, where the width is negative.
  const float width = r.max - r.min;
  if (width >= 0.0f) {
    const int margin = static_cast<int>(width) / 10;
    r.min -= static_cast<float>(margin);
    r.max += static_cast<float>(margin);
  }
  if (in.iref == 0) r.min = 0.0f;
  return r;
}

bool legendShown(std::string_view legend) {
  const std::string_view head = legend.substr(0, 5);
  return std::any_of(head.begin(), head.end(), [](char c) { return c != ' '; });
}

void drawPlot1Panel(Plotter& p, const Plot1Input& in, const CurvePens& pens, PointArrays& pts) {
  const int n = static_cast<int>(in.y1.size());
  const std::span<const double> x = fillRun(in.first, n, pts.x);
  if (!in.yref.empty() && in.yref[0] != kNoCurveMark) {
    p.width(static_cast<double>(in.iref));
    // width(1) doubles as the line style of the EPS threshold line.
    if (in.yref[0] == kEpsLineMark) p.lsty(pens.lineWidth);
    p.col0(kFrameColour);
    p.line(x, fillPoints(in.yref.first(static_cast<std::size_t>(n)), pts.y));
  }
  p.width(1.0);
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);

  p.lsty(1);
  p.col0(pens.lineColour);
  p.width(static_cast<double>(pens.lineWidth));
  p.line(x, fillPoints(in.y1, pts.y));
  p.width(1.0);
  if (legendShown(in.leg1)) drawLegend(p, 0.06, in.leg1);

  p.col0(pens.curveColour);
  p.width(static_cast<double>(pens.curveWidth));
  p.line(x, fillPoints(in.y2.first(static_cast<std::size_t>(n)), pts.y));
  p.width(1.0);
  if (legendShown(in.leg2)) drawLegend(p, 0.55, in.leg2);
}

Plt2Ranges plt2DataRanges(const Plt2Input& in, DataRange xStart, DataRange yStart) {
  Plt2Ranges r{xStart, yStart};
  for (int i = 0; i < in.nser; ++i) {
    const YearTable::Row& row = (*in.years)[i];
    const std::span<const float> col = in.x->column(i);
    for (int k = 0; k <= row.last - row.first; ++k) {
      const float v = col[static_cast<std::size_t>(k)];
      if (v != in.miss) r.y.widen(v);
    }
    const float first = static_cast<float>(row.first);
    const float last = static_cast<float>(row.last);
    if (first < r.x.min) r.x.min = first;
    if (last > r.x.max) r.x.max = last;
  }
  return r;
}

int plt2YearMeans(const Plt2Input& in, int spanFirst, int spanLast, const Plt2MeanWork& work) {
  const int span = spanLast - spanFirst + 1;
  if (span <= 0) return 0;
  std::fill(work.sum.begin(), work.sum.end(), 0.0f);
  std::fill(work.count.begin(), work.count.end(), 0);
  for (int i = 0; i < in.nser; ++i) {
    const YearTable::Row& row = (*in.years)[i];
    const std::span<const float> col = in.x->column(i);
    for (int k = 0; k <= row.last - row.first; ++k) {
      const auto y = static_cast<std::size_t>(row.first + k - spanFirst);
      work.sum[y] += col[static_cast<std::size_t>(k)];
      ++work.count[y];
    }
  }
  int points = 0;
  for (int y = 0; y < span; ++y) {
    const auto u = static_cast<std::size_t>(y);
    if (work.count[u] <= 0) continue;
    const float mean = work.sum[u] / static_cast<float>(work.count[u]);
    work.meanYears[static_cast<std::size_t>(points)] = static_cast<double>(spanFirst + y);
    work.means[static_cast<std::size_t>(points)] = static_cast<double>(mean);
    ++points;
  }
  return points;
}

void drawPlt2Series(Plotter& p, const Plt2Input& in, int lineColour, PointArrays& pts) {
  p.lab(kPlt2XLabel, kPlt2YLabel, kPlt2TopTitle);
  p.col0(lineColour);
  for (int i = 0; i < in.nser; ++i) {
    const YearTable::Row& row = (*in.years)[i];
    const int rows = row.last - row.first + 1;
    if (rows <= 0) continue;
    p.line(fillRun(row.first, rows, pts.x),
           fillPoints(in.x->column(i).first(static_cast<std::size_t>(rows)), pts.y));
  }
}

void drawPlt2Mean(Plotter& p, std::span<const double> meanYears, std::span<const double> means,
                  int curveColour) {
  p.lab(kPlt2XLabel, kPlt2YLabel, kPlt2BottomTitle);
  p.col0(curveColour);
  p.line(meanYears, means);
  p.col0(kFrameColour);
}

}  // namespace tolv
