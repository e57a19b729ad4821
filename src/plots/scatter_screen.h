#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/build_limits.h"
#include "common/year_matrix.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// What the power transformation hands to scatplt: per group (series) g,
// rows 0..npts[g]-1 of column g hold the log levels (x) and log spreads
// (y), with the group's fitted line y = slope[g]·x + icpt[g]; r, a and b
// are the correlation and regression line y = a + b·x of all pairs pooled.
struct ScatterInput {
  const YearMatrix* x = nullptr;
  const YearMatrix* y = nullptr;
  std::span<const float> slope;
  std::span<const float> icpt;
  std::span<const int> npts;
  int ngrp = 0;
  float r = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};

struct ScatterRanges {
  DataRange x;  // levels
  DataRange y;  // spreads
};

// Every point of every group widens the ranges from the given starts (the
// style's reset values); no missing-value test; the fitted lines do not count.
ScatterRanges scatterDataRanges(const ScatterInput& in, DataRange xStart, DataRange yStart);

// One real as free-form output writes it: six significant digits in fixed
// point for a magnitude from 0.1 to below a million, else d.dddddE+xx.
std::string freeFormReal(float v);

// Length of the title text.
inline constexpr std::size_t kScatterTitleLength = 55;

// The screen's title text, kept with it so a drawing allocates nothing.
using ScatterTitleText = std::array<char, kScatterTitleLength>;

// "Y=" a " + " b "(x)  Rho= " r, each number in free form without
// leading blanks, cut or padded to 55 characters, written into `text`.
std::string_view writeScatterTitle(float a, float b, float r, ScatterTitleText& text);
std::string scatterTitle(float a, float b, float r);

// The one panel after the frame and axes: the pooled line in the title
// (written afresh into `title`), then per group its points (symbol 1,
// color[0], pen width 2) and its fitted line, computed in 32-bit
// arithmetic, through the group's own levels in color[1].
void drawScatterPanel(Plotter& p, const ScatterInput& in, const PlotStyle& style,
                      PlotPoints& points, PlotPoints& fitted, ScatterTitleText& title);

// Console line the screen writes, after an empty one, at every set-up.
inline constexpr std::string_view kScatterSetUpNote = " from scatplt";

class ScatterScreen final : public PlotScreen {
 public:
  explicit ScatterScreen(const BuildLimits& limits);

  PlotCycleResult scatplt(const ScatterInput& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  ScatterInput in_;
  PlotPoints points_;
  PlotPoints fitted_;
  ScatterTitleText title_{};
};

}  // namespace tolv
