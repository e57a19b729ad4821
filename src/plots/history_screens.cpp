#include "plots/history_screens.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/fixed_format.h"
#include "plots/axis_ticks.h"
#include "plots/regional_curve_screens.h"

namespace tolv {

namespace {

// The curves a history screen may read: never more than the table holds.
int curvesDrawn(const HistoryInput& in) {
  assert(in.ncurve <= RegionalCurveHistory::kCapacity);
  return std::clamp(in.ncurve, 0, RegionalCurveHistory::kCapacity);
}

constexpr Viewport kPlt4Viewport{0.125, 0.85, 0.2, 0.7};
constexpr int kPlt4RowsFitted = 2;  // rows down whose labels fit below kPlt4Viewport
constexpr std::string_view kInitialPanelTitle = "Initial RC and Fit";
constexpr int kPlt5RightRoom = 10;  // ages of room right of the curves

}  // namespace

DataRange historyRange(const HistoryInput& in, DataRange start) {
  DataRange r = start;
  for (int c = 0; c < curvesDrawn(in); ++c) {
    for (const std::span<const float> column : {in.history->curve(c), in.history->fit(c)}) {
      for (const float v : column) {
        if (v == in.miss) continue;
        if (v > r.max) r.max = v;
        if (v != 0.0f && v < r.min) r.min = v;
      }
    }
  }
  return r;
}

PanelGrid plt4Grid(int ncurve) {
  if (ncurve <= 4) return {2, 2};
  if (ncurve <= 8) return {2, 4};
  if (ncurve <= 10) return {2, 5};
  if (ncurve <= 15) return {3, 5};
  return {4, 5};
}

Viewport plt4Viewport(PanelGrid grid) {
  Viewport v = kPlt4Viewport;
  // Mended: PLplot shrinks its characters with the square root of the
  // number of rows, the panels with the number itself, so from three rows
  // down the x labels were cut at the panel's lower edge. The room below
  // the frame grows with the characters' share of the panel's height.
  if (grid.down > kPlt4RowsFitted) v.ymin = kPlt4Viewport.ymin * std::sqrt(grid.down / double{kPlt4RowsFitted});
  return v;
}

// ---- plt4 ----------------------------------------------------------------

Plt4Screen::Plt4Screen(const BuildLimits& limits) : rc_(limits.maxYears), fit_(limits.maxYears) {}

PlotCycleResult Plt4Screen::plt4(const HistoryInput& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Plt4Screen::setUp(Console& console) {
  if (in_.ncurve > kPlt4MaxCurves) {
    writeLine(console, "");
    writeLine(console, " Too many Regional curves to plot. Try ");
    writeLine(console, " plotting them outside this program.");
    writeLine(console, " Hit RETURN to Continue");
    pause(console, "");
    return false;
  }
  style_.xmin = 0.0f;
  style_.xmax = static_cast<float>(in_.nage);
  style_.ymin = 0.0f;
  const DataRange drawn = historyRange(in_, {style_.ymin, style_.ymax});
  style_.ymax = drawn.max;
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  // A fit below 0 stays in the window that is pinned at 0.
  holdRange(style_.ymin, style_.ymax, style_.ymajor, drawn.min, drawn.max);
  return true;
}

void Plt4Screen::drawPanels(Plotter& plotter) {
  for (int c = 0; c < curvesDrawn(in_); ++c) {
    const std::span<const float> curve = in_.history->curve(c);
    const std::span<const float> fit = in_.history->fit(c);
    rc_.clear();
    fit_.clear();
    for (int k = 1; k <= in_.nage; ++k) {
      const int age = in_.minpith + k;
      float v = 0.0f;
      if (!ageValue(curve, age, v) || v == in_.miss) continue;
      // The fit column has the curve's ages.
      rc_.add(age, static_cast<double>(v));
      fit_.add(age, static_cast<double>(fit[static_cast<std::size_t>(age - 1)]));
    }
    beginPanel(plotter, xyFrame(style_), plt4Viewport(plt4Grid(in_.ncurve)));
    std::string_view title = kInitialPanelTitle;
    if (c > 0) {
      // "Iteration #", two blanks and the iteration in 3 columns.
      const std::string_view head = "Iteration #  ";
      const std::string number = formatI(c, 3);
      std::copy(head.begin(), head.end(), title_.begin());
      std::copy(number.begin(), number.end(), title_.begin() + static_cast<std::ptrdiff_t>(head.size()));
      title = std::string_view(title_.data(), head.size() + number.size());
    }
    plotter.lab(kBiologicalYearLabel, "Y", title);
    plotter.col0(style_.color[0]);
    plotter.width(1.0);
    plotter.line(rc_.x(), rc_.y());
    plotter.col0(style_.color[1]);
    plotter.width(1.0);
    plotter.line(fit_.x(), fit_.y());
    endPanel(plotter);
  }
}

// ---- plt5 ----------------------------------------------------------------

Plt5Screen::Plt5Screen(const BuildLimits& limits) : points_(limits.maxYears) {}

PlotCycleResult Plt5Screen::plt5(const HistoryInput& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Plt5Screen::setUp(Console&) {
  style_.color[0] = kColourRed;
  style_.color[1] = kColourBlue;
  style_.xmin = 0.0f;
  style_.xmax = static_cast<float>(in_.nage);
  const DataRange y = historyRange(in_, {style_.ymin, style_.ymax});
  style_.ymin = y.min;
  style_.ymax = y.max;
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  return true;
}

void Plt5Screen::drawPanels(Plotter& plotter) {
  // Ten ages of room on the right; the kept x maximum is not changed.
  AxisFrame frame = xyFrame(style_);
  frame.xmax += static_cast<float>(kPlt5RightRoom);
  beginPanel(plotter, frame);
  plotter.lab(kBiologicalYearLabel, "Y", "Regional Curves");
  plotter.col0(style_.color[0]);
  plotter.mtex("b", -26.5, 0.41, 0.0, "Initial");
  plotter.col0(style_.color[1]);
  plotter.mtex("b", -26.5, 0.49, 0.0, "/Final");
  const int ncurve = curvesDrawn(in_);
  for (int c = 0; c < ncurve; ++c) {
    const std::span<const float> curve = in_.history->curve(c);
    points_.clear();
    for (int k = 1; k <= in_.nage; ++k) {
      const int age = in_.minpith + k;
      float v = 0.0f;
      if (ageValue(curve, age, v) && v != in_.miss && v != 0.0f) points_.add(age, static_cast<double>(v));
    }
    const int colour = c == ncurve - 1 ? style_.color[1] : c == 0 ? style_.color[0] : kColourInk;
    plotter.col0(colour);
    plotter.width(1.0);
    plotter.line(points_.x(), points_.y());
  }
  endPanel(plotter);
}

}  // namespace tolv
