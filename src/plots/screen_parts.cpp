/*
 * Helpers that the plot screens share. They cut matrix columns and curves down to the rows in use,
 * and widen a running min/max range by series years or by non-missing values. They also draw each
 * series as its own line from its first year, and trim fixed-length text before it reaches the
 * plotter. seriesRows feeds both widenBySeriesValues and drawSeriesLines, so the range and the
 * drawn lines cover the same rows.
 */
#include "plots/screen_parts.h"

#include <algorithm>
#include <cassert>

#include "common/text_helpers.h"

namespace tolv {

std::span<const float> leadingValues(std::span<const float> values, int count) {
  assert(count <= 0 || static_cast<std::size_t>(count) <= values.size());
  if (count <= 0) return {};
  // The min keeps the view inside the storage even when the assert is compiled out: a count of 10
  // on 6 values gives all 6.
  return values.first(std::min(static_cast<std::size_t>(count), values.size()));
}

std::span<const float> leadingRows(const YearMatrix& m, int col, int rows) {
  return leadingValues(m.column(col), rows);
}

bool ageValue(std::span<const float> curve, int age, float& value) {
  if (age < 1 || static_cast<std::size_t>(age) > curve.size()) return false;
  // Ages are 1-based, so age 1 reads element 0 and age curve.size() reads the last element.
  value = curve[static_cast<std::size_t>(age - 1)];
  return true;
}

bool referenceCurveGiven(std::span<const float> yref) {
  // The empty test comes first, so yref[0] is never read on an empty span.
  return !yref.empty() && yref[0] != kNoCurveMark;
}

std::span<const float> seriesRows(const YearMatrix& m, const YearTable& years, int series) {
  // years[series].span() is the number of rows the series owns, stored in its column from row 0.
  return leadingRows(m, series, years[series].span());
}

void widenBySeriesYears(DataRange& r, const YearTable& years, int nser) {
  for (int i = 0; i < nser; ++i) {
    const float first = static_cast<float>(years[i].first);
    const float last = static_cast<float>(years[i].last);
    // The first and last years are tested separately, and the range only ever grows.
    if (first < r.min) r.min = first;
    if (last > r.max) r.max = last;
  }
}

void widenBySeriesValues(DataRange& r, const YearMatrix& m, const YearTable& years, int nser,
                         float miss) {
  for (int i = 0; i < nser; ++i) r.widen(seriesRows(m, years, i), miss);
}

void drawSeriesLines(Plotter& p, const YearMatrix& m, const YearTable& years, int nser,
                     PlotPoints& points) {
  for (int i = 0; i < nser; ++i) {
    const std::span<const float> values = seriesRows(m, years, i);
    // A series without rows is skipped, so no line call is made with zero points.
    if (values.empty()) continue;
    // fillRun clears the point array first, so every series reuses it without leftover points.
    fillRun(points, years[i].first, values);
    p.line(points.x(), points.y());
  }
}

void fillRun(PlotPoints& points, int first, std::span<const float> values) {
  points.clear();
  for (std::size_t k = 0; k < values.size(); ++k) {
    // The k-th value stands at x = first + k: first 1850 with three values gives x 1850, 1851,
    // 1852.
    points.add(static_cast<double>(first) + static_cast<double>(k), static_cast<double>(values[k]));
  }
}

std::string_view fieldText(std::string_view text, std::size_t length) {
  return trimRight(text.substr(0, length));
}

void drawLabelsAndInnerTitle(Plotter& p, std::string_view xlab, std::string_view ylab,
                             std::string_view title) {
  p.font(1);
  p.lab(fieldText(xlab, kAxisLabelLength), fieldText(ylab, kAxisLabelLength), " ");
  // The title is cut to 60 characters and loses its trailing blanks before it is centred at 0.5 of
  // the frame's width.
  p.mtex("b", -30.0, 0.5, 0.5, fieldText(title, kTitleTextLength));
}

void drawLegend(Plotter& p, double pos, std::string_view legend) {
  p.mtex("b", -28.0, pos, 0.0, fieldText(legend, kLegendLength));
}

std::span<const std::string_view> colourMenuBox() {
  // The function-local static is built on the first call and lives until the program ends, so the
  // returned span stays valid.
  static const StandardMenuBox box(kColourMenuLine6, kColourMenuLine7, kColourMenuLine8, kColourMenuLine9);
  return box.lines();
}

}  // namespace tolv
