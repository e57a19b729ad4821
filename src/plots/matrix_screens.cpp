#include "plots/matrix_screens.h"

namespace tolv {

DataRange spaghettiYRange(const SpaghettiInput& in, DataRange yStart) {
  DataRange r = yStart;
  for (int j = 0; j < in.ncol; ++j) {
    const std::span<const float> col = in.x->column(j).first(static_cast<std::size_t>(in.n));
    for (const float v : col) {
      if (v != kMissingValue) r.widen(v);
    }
  }
  return r;
}

int spaghettiColumnColour(int column, int ncol, int lineColour, int curveColour) {
  constexpr int kBlue = 9;
  if (column == 0) return kBlue;
  if (column == ncol - 1) return curveColour;
  return lineColour;
}

void drawSpaghettiPanel(Plotter& p, const SpaghettiInput& in, const CurvePens& pens,
                        PointArrays& pts) {
  const auto rows = static_cast<std::size_t>(in.n);
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);
  p.lsty(1);
  p.col0(kFrameColour);
  const std::span<const double> years = fillRun(in.first, in.n, pts.x);
  if (!in.yref.empty() && in.yref[0] != kNoCurveMark) {
    p.line(years, fillPoints(in.yref.first(rows), pts.y));
  }
  for (int j = 0; j < in.ncol; ++j) {
    p.col0(spaghettiColumnColour(j, in.ncol, pens.lineColour, pens.curveColour));
    p.line(years, fillPoints(in.x->column(j).first(rows), pts.y));
  }
  p.col0(kBlue);
  drawLegend(p, 0.2, in.leg1);
  p.col0(kRed);
  drawLegend(p, 0.55, in.leg2);
}

namespace {

// Every series of one series-aligned matrix over its own years.
void drawSeriesMatrix(Plotter& p, const YearMatrix& x, const YearTable& years, int nser,
                      PointArrays& pts) {
  for (int i = 0; i < nser; ++i) {
    const int rows = years[i].last - years[i].first + 1;
    if (rows <= 0) continue;
    p.line(fillRun(years[i].first, rows, pts.x),
           fillPoints(x.column(i).first(static_cast<std::size_t>(rows)), pts.y));
  }
}

// The extremes of one matrix's series over their own rows, from +-100000.
DataRange seriesMatrixRange(const YearMatrix& x, const YearTable& years, int nser) {
  DataRange r = kOwnRangeStart;
  for (int i = 0; i < nser; ++i) {
    const int rows = years[i].last - years[i].first + 1;
    if (rows <= 0) continue;
    for (const float v : x.column(i).first(static_cast<std::size_t>(rows))) {
      if (v != kMissingValue) r.widen(v);
    }
  }
  return r;
}

}  // namespace

Linguine2Ranges linguine2DataRanges(const Linguine2Input& in) {
  Linguine2Ranges r{kOwnRangeStart, {}};
  for (int i = 0; i < in.nser; ++i) {
    const float first = static_cast<float>((*in.years)[i].first);
    const float last = static_cast<float>((*in.years)[i].last);
    if (first < r.x.min) r.x.min = first;
    if (last > r.x.max) r.x.max = last;
  }
  const DataRange a = seriesMatrixRange(*in.x1, *in.years, in.nser);
  const DataRange b = seriesMatrixRange(*in.x2, *in.years, in.nser);
  r.y.max = a.max > b.max ? a.max : b.max;
  r.y.min = a.min < b.min ? a.min : b.min;
  const float d = (r.y.max - r.y.min) / 10.0f;
  r.y.min -= d;
  if (r.y.min < 0.0f) r.y.min = 0.0f;
  r.y.max += d;
  return r;
}

void drawLinguine2Panel(Plotter& p, const Linguine2Input& in, PointArrays& pts) {
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);
  p.lsty(1);
  p.col0(kBlue);
  drawSeriesMatrix(p, *in.x1, *in.years, in.nser, pts);
  p.col0(kRed);
  drawSeriesMatrix(p, *in.x2, *in.years, in.nser, pts);
  p.width(2.0);
  p.col0(kFrameColour);
  const YearTable::Row& span = (*in.years)[in.nser];
  const int spanYears = span.last - span.first + 1;
  if (!in.yref.empty() && in.yref[0] != kNoCurveMark && spanYears > 0) {
    p.line(fillRun(span.first, spanYears, pts.x),
           fillPoints(in.yref.first(static_cast<std::size_t>(spanYears)), pts.y));
  }
  p.col0(kBlue);
  p.width(1.0);
  drawLegend(p, 0.12, in.leg1);
  p.col0(kRed);
  drawLegend(p, 0.65, in.leg2);
}

}  // namespace tolv
