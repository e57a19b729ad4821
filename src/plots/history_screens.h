#pragma once

#include <array>
#include <span>
#include <string_view>

#include "common/build_limits.h"
#include "common/regional_curve_history.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// The regional-curve history screens, shown once the signal-free
// iterations are over: every stored curve with its fit on a panel of its
// own (plt4), and all stored curves overlaid (plt5).

// What the engine hands to both screens.
struct HistoryInput {
  const RegionalCurveHistory* history = nullptr;
  int nage = 0;     // ages drawn per curve: point k (1..nage) is age minpith + k
  int ncurve = 0;   // curves stored (0 .. ncurve - 1 are drawn)
  int minpith = 0;
  float miss = kMissingValue;
};

// The extremes of every value other than `miss` in either column of
// curves 0 .. ncurve - 1 over all ages, from `start`: the maximum takes
// every such value, the minimum only those other than 0.
DataRange historyRange(const HistoryInput& in, DataRange start);

// ---- plt4: one panel per stored curve

inline constexpr int kPlt4MaxCurves = 20;

// The panel grid (across, down) of plt4 by the number of curves: 2 x 2 up
// to 4, 2 x 4 up to 8, 2 x 5 up to 10, 3 x 5 up to 15, 4 x 5 up to 20.
PanelGrid plt4Grid(int ncurve);

// The viewport of each plt4 panel: left 0.125, right 0.85, top 0.7, and a
// bottom edge of 0.2 for grids of up to two rows, raised with taller grids
// so that the tick labels and "Biological Year" stay inside the panel.
Viewport plt4Viewport(PanelGrid grid);

class Plt4Screen final : public PlotScreen {
 public:
  explicit Plt4Screen(const BuildLimits& limits);

  // More than 20 curves: a message and a pause, no window and no menu.
  PlotCycleResult plt4(const HistoryInput& in, PlotSession& session);

  bool setUp(Console& console) override;
  PanelGrid panels() const override { return plt4Grid(in_.ncurve); }
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  HistoryInput in_;
  PlotPoints rc_;
  PlotPoints fit_;
  std::array<char, 16> title_{};  // "Iteration #" and the iteration in 5 columns
};

// ---- plt5: every stored curve in one window

class Plt5Screen final : public PlotScreen {
 public:
  explicit Plt5Screen(const BuildLimits& limits);

  PlotCycleResult plt5(const HistoryInput& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  HistoryInput in_;
  PlotPoints points_;
};

}  // namespace tolv
