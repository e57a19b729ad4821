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

namespace {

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

}  // namespace tolv
