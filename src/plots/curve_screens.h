#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/build_limits.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// ---- plot1: two series and a reference curve over consecutive x values

// First element of plot1's reference curve that asks for the EPS
// threshold line (the curve then holds this value throughout).
inline constexpr float kEpsLineMark = 0.85f;

// What the engine hands to plot1. Point k (0-based) lies at x = first + k.
struct Plot1Input {
  std::span<const float> y1;    // first series, n values
  std::span<const float> y2;    // second series, n values
  std::span<const float> yref;  // reference curve, n values; yref[0] == kNoCurveMark: none
  int first = 0;                // x value of the first point (a year, or iteration 1)
  std::string_view xlab{};      // 20 characters
  std::string_view ylab{};      // 20 characters
  std::string_view title{};     // 60 characters
  std::string_view leg1{};      // 36 characters
  std::string_view leg2{};      // 36 characters
  int iref = 0;                 // pen width of the reference curve; 0 also pins the y minimum at 0
};

// The y range plot1 hands to `scale`: the running extremes of both series
// (from +-100000, every value counts, the reference curve does not), the
// top set to 1.0 for the EPS line, widened by a whole-number margin of a
// tenth of the whole-number width, and the bottom pinned at 0 when iref
// is 0. Without any value the starting points stand (no margin from a
// negative width).
DataRange plot1YRange(const Plot1Input& in);

// The values plot1 draws: both series and, when one is drawn, the
// reference curve (every value, from +-100000).
DataRange plot1DrawnRange(const Plot1Input& in);

// A legend is written only when its first five characters are not all blank.
bool legendShown(std::string_view legend);

// plot1's one panel, after the frame and axes: the reference curve (pen
// width iref, colour 15; the EPS line in line style width[0]), the labels
// and inner title, then y1 in color[0]/width[0] and y2 in
// color[1]/width[1], each with its legend in its own colour.
void drawPlot1Panel(Plotter& p, const Plot1Input& in, const PlotStyle& style, PlotPoints& points);

// Menu items 22 and 23 of plot1, plt2 and plt1: the second z axis's
// maximum and minimum, asked for and kept but never drawn with. False for
// any other item.
bool editSecondZItem(int item, Console& console, float& z2Max, float& z2Min);

// A screen that offers those two items and keeps their values.
class SecondZScreen : public PlotScreen {
 public:
  bool editExtraItem(int item, Console& console) override {
    return editSecondZItem(item, console, z2Max_, z2Min_);
  }
  float z2Max() const { return z2Max_; }
  float z2Min() const { return z2Min_; }

 private:
  float z2Max_ = 0.0f;
  float z2Min_ = 0.0f;
};

// The screen: its style, point array and the two values of its extra
// items 22 and 23.
class Plot1Screen final : public SecondZScreen {
 public:
  explicit Plot1Screen(const BuildLimits& limits);

  // Draws, runs the menu, and returns when the user leaves it.
  PlotCycleResult plot1(const Plot1Input& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return box_.lines(); }

 private:
  Plot1Input in_;
  PlotPoints points_;
  StandardMenuBox box_;
};

// ---- plt2: every series' indices over its own years, and their mean

// What the engine hands to plt2: the index matrix series-aligned (column
// i holds series i from row 0 = its first year), the year table's first
// and last years, and the missing-value marker.
struct Plt2Input {
  const YearMatrix* x = nullptr;
  const YearTable* years = nullptr;
  int nser = 0;
  float miss = kMissingValue;
};

struct Plt2Ranges {
  DataRange x;  // earliest first year, latest last year
  DataRange y;  // values other than `miss`
};

// Scans every series' rows from the given starting ranges (the style's
// reset values): each value other than `miss` widens y, each series'
// first and last year widen x.
Plt2Ranges plt2DataRanges(const Plt2Input& in, DataRange xStart, DataRange yStart);

// The mean per year over [spanFirst, spanLast]: sums and counts of every
// series covering a year (no missing-value test, as the top panel draws
// them), then one point per year with a count above 0, in year order,
// into `mean`. `sum` and `count` are work arrays at least the span long.
struct Plt2MeanWork {
  std::span<float> sum;
  std::span<int> count;
};
void plt2YearMeans(const Plt2Input& in, int spanFirst, int spanLast, const Plt2MeanWork& work,
                   PlotPoints& mean);

// Titles of plt2's two panels.
inline constexpr std::string_view kPlt2XLabel = "Calendar Year";
inline constexpr std::string_view kPlt2YLabel = "Y";
inline constexpr std::string_view kPlt2TopTitle = "First Detrending";
inline constexpr std::string_view kPlt2BottomTitle = "Average Indices";

// plt2's top panel: every series over its own years, in `lineColour`,
// without a missing-value test.
void drawPlt2Series(Plotter& p, const Plt2Input& in, int lineColour, PlotPoints& points);
// plt2's bottom panel: the mean line in `curveColour`.
void drawPlt2Mean(Plotter& p, const PlotPoints& mean, int curveColour);

class Plt2Screen final : public SecondZScreen {
 public:
  explicit Plt2Screen(const BuildLimits& limits);

  PlotCycleResult plt2(const Plt2Input& in, PlotSession& session);

  bool setUp(Console& console) override;
  PanelGrid panels() const override { return {1, 2}; }
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return box_.lines(); }

 private:
  Plt2Input in_;
  PlotPoints points_;
  PlotPoints mean_;
  std::vector<float> sum_;
  std::vector<int> count_;
  StandardMenuBox box_;
};

}  // namespace tolv
