/*
 * Gives the plot cycle's tests a screen that draws one line over calendar years in one or more
 * stacked panels. Each setUp folds the years and values into the style's x and y ranges, copies y
 * into z, lets ticit round the ranges, sets the first two colours and rebuilds the points. The
 * first panel is drawn on the x-y frame and every later panel on the x-z frame, each with its own
 * colour and width slot. Items 22 and 23 are answered as extra menu items, and setUpCount shows
 * whether a replot scanned the data again.
 */
#pragma once

// A small screen for the cycle's tests: one or two panels of lines over
// calendar years, with the usual set-up (ranges scanned, ticit, colour
// overrides) and extra items 22 and 23.

#include <span>
#include <vector>

#include "plots/axis_ticks.h"
#include "plots/plot_cycle.h"

namespace tolv::testing {

class LineScreen final : public PlotScreen {
 public:
  LineScreen(std::vector<double> years, std::vector<double> values, int panelsDown = 1)
      : years_(std::move(years)), values_(std::move(values)), down_(panelsDown),
        points_(static_cast<int>(years_.size())),
        box_("| line color         [4]  min. x          [15] |",
             "| curve color        [5]  max. y          [16] |",
             "| line width         [6]  min. y          [17] |",
             "| curve width        [7]  max. z           [-] |") {}

  bool setUp(Console&) override {
    ++setUpCount;
    // Only min and max against the style's current ranges are taken, so the result depends on what
    // those ranges held before setUp.
    for (std::size_t k = 0; k < years_.size(); ++k) {
      style_.xmin = std::min(style_.xmin, static_cast<float>(years_[k]));
      style_.xmax = std::max(style_.xmax, static_cast<float>(years_[k]));
      style_.ymin = std::min(style_.ymin, static_cast<float>(values_[k]));
      style_.ymax = std::max(style_.ymax, static_cast<float>(values_[k]));
    }
    // The z range follows y, so a second panel starts with the same window as the first.
    style_.zmin = style_.ymin;
    style_.zmax = style_.ymax;
    ticit(style_);
    style_.color[0] = kColourRed;
    style_.color[1] = kColourBlue;
    // Clearing first keeps a second setUp (after reset 99) from adding every point twice.
    points_.clear();
    for (std::size_t k = 0; k < years_.size(); ++k) points_.add(years_[k], values_[k]);
    return true;
  }

  PanelGrid panels() const override { return {1, down_}; }

  void drawPanels(Plotter& p) override {
    for (int panel = 0; panel < down_; ++panel) {
      beginPanel(p, panel == 0 ? xyFrame(style_) : xzFrame(style_));
      p.lab("Years", "Indices", panel == 0 ? "Top" : "Bottom");
      // The panel index picks the slot: panel 0 uses colour and width 0 (red), panel 1 uses slot 1
      // (blue).
      p.col0(style_.color[static_cast<std::size_t>(panel)]);
      p.width(style_.width[static_cast<std::size_t>(panel)]);
      p.line(points_.x(), points_.y());
      endPanel(p);
    }
  }

  std::span<const std::string_view> menuBox() const override { return box_.lines(); }

  // Any other item returns false, and the cycle then reports it as an unknown option.
  bool editExtraItem(int item, Console& console) override {
    if (item == 22) {
      editExtraReal(console, "change z2 axis max value from: ", extraMax);
      return true;
    }
    if (item == 23) {
      editExtraInt(console, "change z2 axis min. value from: ", extraCount);
      return true;
    }
    return false;
  }

  int setUpCount = 0;
  float extraMax = 0.0f;
  int extraCount = 0;

 private:
  std::vector<double> years_;
  std::vector<double> values_;
  int down_;
  PlotPoints points_;
  StandardMenuBox box_;
};

// A short series of ring-width indices: x 1700-1998, y 0.62-1.43.
inline LineScreen indexScreen(int panelsDown = 1) {
  std::vector<double> years, values;
  // This gives 299 years, all at 1.0 except 0.62 in 1750 and 1.43 in 1850, so y spans 0.62..1.43.
  for (int year = 1700; year <= 1998; ++year) {
    years.push_back(year);
    values.push_back(year == 1750 ? 0.62 : year == 1850 ? 1.43 : 1.0);
  }
  return LineScreen(std::move(years), std::move(values), panelsDown);
}

}  // namespace tolv::testing
