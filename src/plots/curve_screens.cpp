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

}  // namespace tolv
