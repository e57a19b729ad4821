#pragma once

#include <span>
#include <string_view>

#include "common/build_limits.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// ---- spaghetti: every column of a year-by-column matrix

// `kind` value that pins the top of the y axis at 0.01 (the iteration
// differences, where the first iteration would dwarf the rest).
inline constexpr int kSpaghettiClipKind = 3;
inline constexpr float kSpaghettiClipTop = 0.01f;

// What the engine hands to spaghetti. Row r (0-based) of every column and
// of the reference curve lies at the year first + r.
struct SpaghettiInput {
  const YearMatrix* x = nullptr;  // rows 0..n-1 of columns 0..ncol-1 are drawn
  std::span<const float> yref;    // n values; yref[0] == kNoCurveMark: none
  int n = 0;                      // rows (years)
  int ncol = 0;                   // columns drawn
  int first = 0;                  // year of row 0
  std::string_view xlab{};        // 20 characters
  std::string_view ylab{};        // 20 characters
  std::string_view title{};       // 60 characters
  std::string_view leg1{};        // 36 characters
  std::string_view leg2{};        // 36 characters
  int kind = 0;                   // kSpaghettiClipKind pins the top at 0.01
};

// The y range from the given start (the style's reset values): every
// drawn cell other than kMissingValue; the reference curve does not count.
DataRange spaghettiYRange(const SpaghettiInput& in, DataRange yStart);

// Colour of column `column` (0-based) of `ncol`: the first blue (9), the
// last of several color[1], those between color[0].
int spaghettiColumnColour(int column, int ncol, const PlotStyle& style);

// The panel after the frame and axes: labels and inner title, the
// reference curve in colour 15, every column at the years of its rows,
// then the two legends in blue and red.
void drawSpaghettiPanel(Plotter& p, const SpaghettiInput& in, const PlotStyle& style,
                        PlotPoints& points);

class SpaghettiScreen final : public PlotScreen {
 public:
  explicit SpaghettiScreen(const BuildLimits& limits);

  PlotCycleResult spaghetti(const SpaghettiInput& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  SpaghettiInput in_;
  PlotPoints points_;
};

// ---- linguine2: every series of two year-aligned series matrices

// What the engine hands to linguine2: two series-aligned matrices (column
// i holds series i from row 0 = its first year), the year table with its
// summary row at index nser, and a reference curve over the data set's
// span (from its first year on).
struct Linguine2Input {
  const YearMatrix* x1 = nullptr;
  const YearMatrix* x2 = nullptr;
  std::span<const float> yref;  // yref[0] == kNoCurveMark: none
  int nser = 0;
  const YearTable* years = nullptr;
  std::string_view xlab{};
  std::string_view ylab{};
  std::string_view title{};
  std::string_view leg1{};
  std::string_view leg2{};
};

struct Linguine2Ranges {
  DataRange x;  // earliest first year, latest last year (from +-100000)
  DataRange y;  // both matrices, widened by a tenth of the width, bottom not below 0
};

Linguine2Ranges linguine2DataRanges(const Linguine2Input& in);

// The panel after the frame and axes: the first matrix's series in blue,
// the second's in red, the reference curve over the data set's span with
// pen width 2 in colour 15, the legends in blue and red. The colours are
// fixed: the style's line and curve colours, which the menu still edits,
// do not recolour this screen.
void drawLinguine2Panel(Plotter& p, const Linguine2Input& in, PlotPoints& points);

class Linguine2Screen final : public PlotScreen {
 public:
  explicit Linguine2Screen(const BuildLimits& limits);

  PlotCycleResult linguine2(const Linguine2Input& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  Linguine2Input in_;
  PlotPoints points_;
};

}  // namespace tolv
