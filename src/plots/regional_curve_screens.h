#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/build_limits.h"
#include "common/series_set.h"
#include "plots/curve_screens.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// The regional-curve (RCS) screens: the regional curve with its fit
// against biological age (plt1), and one series against biological age
// with the fit above and against calendar years below (plt3). Curves by
// age are indexed like the regional curve: element a - 1 holds age a.

// Titles of the regional-curve screens show their first 30 characters.
inline constexpr std::size_t kRegionalTitleShown = 30;
inline constexpr std::string_view kBiologicalYearLabel = "Biological Year";

// ---- plt1: the regional curve and its fit

// What the engine hands to plt1.
struct Plt1Input {
  std::span<const float> rc;   // regional curve by age
  std::span<const float> fit;  // its fit by age
  int i1 = 1;                  // first and last age index drawn (the engine: 1 and nage)
  int i2 = 0;
  float miss = kMissingValue;  // ages without a value
  std::string_view title{};    // 35 characters
  int minpith = 0;             // shifts the drawn ages
};

// The y range: from 9999 and -9999, every rc(k) and fit(k) other than
// `miss` for k = i1..i2 (not shifted by minpith; ages beyond the storage
// do not count).
DataRange plt1YRange(const Plt1Input& in);

// The points: the ages k = i1..i2 whose fit at k + minpith is not `miss`,
// at x = k + minpith, with the curve's and the fit's values there. Ages
// beyond the storage are not read.
void plt1Points(const Plt1Input& in, PlotPoints& rc, PlotPoints& fit);

class Plt1Screen final : public SecondZScreen {
 public:
  explicit Plt1Screen(const BuildLimits& limits);

  PlotCycleResult plt1(const Plt1Input& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return box_.lines(); }

 private:
  Plt1Input in_;
  PlotPoints rc_;
  PlotPoints fit_;
  StandardMenuBox box_;
};

// ---- plt3: one series by biological age and by calendar year

// What the engine hands to plt3.
struct Plt3Input {
  std::span<const float> ycal;  // the series' values by calendar year, nval from its first year
  std::span<const float> yage;  // the same values by ring; read up to nage for the y range
  std::span<const float> fit;   // the fitted regional curve by age
  const YearTable* years = nullptr;
  float miss = kMissingValue;
  int nage = 0;                 // ages of the regional curve
  int iser = 0;                 // the series shown (0-based)
  int nval = 0;                 // its number of values
  std::span<const std::string> ids;  // series identifiers; ids[iser] titles the bottom panel
  std::string_view title{};     // 35 characters, the top panel's title
  std::span<const int> pith;    // pith offset of every series (those in use)
  int minpith = 0;
};

// The bottom panel's own x axis: calendar years of the series.
struct CalendarAxis {
  float xmax = 0.0f;
  float xmin = 0.0f;
  float xmajor = 0.0f;  // major-tick spacing
  int xminor = 0;       // minor-tick intervals
};

class Plt3Screen final : public PlotScreen {
 public:
  explicit Plt3Screen(const BuildLimits& limits);

  // Draws, runs the menu and returns when the user leaves it; the answer
  // N or n clears `keepPlotting`, anything else leaves it.
  PlotCycleResult plt3(const Plt3Input& in, bool& keepPlotting, PlotSession& session);

  bool setUp(Console& console) override;
  PanelGrid panels() const override { return {1, 2}; }
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override;
  // 22 to 25: the bottom panel's x maximum, minimum, tick spacing and
  // minor-tick count.
  bool editExtraItem(int item, Console& console) override;

  const CalendarAxis& calendarAxis() const { return calendar_; }

 private:
  Plt3Input in_;
  CalendarAxis calendar_;
  PlotPoints byAge_;
  PlotPoints fit_;
  PlotPoints byYear_;
};

}  // namespace tolv
