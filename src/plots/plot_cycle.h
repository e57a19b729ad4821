#pragma once

// The plot cycle that every plot screen runs, written once.
//
// A screen is a class derived from `PlotScreen`. It owns its `PlotStyle`
// (`style_`, kept between calls, never shared), its point arrays (room for
// `BuildLimits::maxYears` points reserved once, e.g. `PlotPoints`) and its extra
// values; a call of the screen (plot1, plt2, ...) stores references to its
// data in the object and then calls `runPlotCycle(*this, session)`, which
// returns when the user leaves the menu. The cycle does:
//
//   1. reset       sfspltstyle(style_, 99)
//   2. set-up      screen.setUp(console): ranges and ticks from the data
//                  (scale/ticit), point arrays, colour overrides into
//                  style_.color. Returning false ends the screen at once
//                  (no device, no drawing, no menu: plt4 with > 20 curves).
//   3. device      plsdev("xwin"), plsetopt("geometry", "1000x600")
//   4. drawing     plscol0 0/15 by style_.dark, plscolbg, plinit,
//                  plssub(screen.panels()), plcol0(15), plwidth(1),
//                  screen.drawPanels(plotter), plend.
//                  drawPanels draws every panel: usually beginPanel(),
//                  labels, lines, endPanel() per panel.
//                  Every drawing stands its axis titles clear of the
//                  tick labels (AxisTitlePlotter, axis_titles.h).
//                  Without an X display the window drawing is skipped
//                  with a one-line notice (the menu still comes); with
//                  one, kWindowWaitNotice tells how to leave the window.
//   5.             device back to "xwin"
//   6. menu        screen.menuBox() lines (StandardMenuBox for the usual
//                  17-line box with the screen's lines 6 to 9), then:
//                  s: save to PostScript (profile geometry, upright by
//                  plsori(1), the window's picture in the shape of the
//                  program's page: saved_page.h; name as typed);
//                  c/y/n/empty: leave; 1-21: style edit; 0: replot;
//                  99: back to 1; 22-25: screen.editExtraItem(), false
//                  meaning "not offered" (the unknown-option line);
//                  anything unreadable: the menu again.
//
// `runPlotCycle` returns the leaving answer, so plt3 can clear its
// caller's keep-plotting flag on "n".

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "plots/plot_style.h"
#include "plots/plotter.h"
#include "plots/plplot_plotter.h"

namespace tolv {

// Written to the console's error stream as a window drawing starts: the
// window then waits (PLplot 5.15's window device: Return, Page Down or the
// right mouse button end the page; a left click or other keys do nothing).
inline constexpr std::string_view kWindowWaitNotice =
    " Plot window: to go on, click it with the right mouse button or press Return in it.\n";

// What a screen draws with and talks to.
struct PlotSession {
  Plotter& plotter;
  Console& console;
  const ProgramProfile& profile;  // PostScript geometry of the program
  // Asked before every drawing on the window device; tests replace it.
  bool (*windowAvailable)() = &windowDisplayAvailable;
};

struct PanelGrid {
  int across = 1;
  int down = 1;
};

// One plot screen as the cycle sees it (see the file comment).
class PlotScreen {
 public:
  virtual ~PlotScreen() = default;

  PlotStyle& style() { return style_; }
  const PlotStyle& style() const { return style_; }

  // Step 2, after every reset. False: return to the caller at once.
  virtual bool setUp(Console& console) = 0;
  // plssub's numbers of panels.
  virtual PanelGrid panels() const { return {}; }
  // Every panel, between plssub and plend, from style_ and the point arrays.
  virtual void drawPanels(Plotter& plotter) = 0;
  // The menu box, one entry per line, without the leading columns.
  virtual std::span<const std::string_view> menuBox() const = 0;
  // Menu items 22 to 25: ask for one value and keep it. False when the
  // screen does not offer `item`.
  virtual bool editExtraItem(int item, Console& console) {
    (void)item;
    (void)console;
    return false;
  }

 protected:
  PlotStyle style_;
};

// The standard 17-line menu box with a screen's lines 6 to 9.
class StandardMenuBox {
 public:
  StandardMenuBox(std::string_view line6, std::string_view line7, std::string_view line8,
                  std::string_view line9);
  std::span<const std::string_view> lines() const { return lines_; }

 private:
  std::array<std::string_view, 17> lines_;
};

// The menu's leaving answer: 'c' (also for c, y, empty) or 'n' (N, n).
struct PlotCycleResult {
  bool noMorePlots = false;  // "N" or "n": the user wants no more plots
};

PlotCycleResult runPlotCycle(PlotScreen& screen, PlotSession& session);

// ---- Helpers for the screens' panels ---------------------------------

// Viewport fractions of a panel: left, right, bottom, top.
struct Viewport {
  double xmin = 0.125;
  double xmax = 0.92;
  double ymin = 0.15;
  double ymax = 0.85;
};
inline constexpr Viewport kStandardViewport{};

// A panel's window and axes; the axes cross at (xmin, ymin).
struct AxisFrame {
  float xmin = 0.0f;
  float xmax = 0.0f;
  float ymin = 0.0f;
  float ymax = 0.0f;
  float xmajor = 0.0f;
  int xminor = 0;
  float ymajor = 0.0f;
  int yminor = 0;
};

// The x and y fields of a style; the z fields as the y axis of a second panel.
AxisFrame xyFrame(const PlotStyle& style);
AxisFrame xzFrame(const PlotStyle& style);

// plaxes(xmin, ymin, "abitnro", xmajor, xminor, "abinstvo", ymajor, yminor),
// its labels written exactly for each spacing by the label function.
void drawAxes(Plotter& plotter, const AxisFrame& frame);
// The usual start of a panel: pladv(0), plcol0(15), plwidth(1), plvpor,
// plwind(frame), drawAxes.
void beginPanel(Plotter& plotter, const AxisFrame& frame, const Viewport& viewport = kStandardViewport);
// plcol0(15), plwidth(1): the state the next panel starts from.
void endPanel(Plotter& plotter);

// A screen's point array: capacity fixed at construction (reserved, the
// memory of a point taken only once a line has reached it), refilled per line.
class PlotPoints {
 public:
  explicit PlotPoints(int capacity);
  void clear() { size_ = 0; }
  void add(double x, double y);  // beyond the capacity the point is dropped (asserted in debug)
  int size() const { return static_cast<int>(size_); }
  std::span<const double> x() const { return {x_.data(), size_}; }
  std::span<const double> y() const { return {y_.data(), size_}; }

 private:
  std::size_t capacity_;
  std::vector<double> x_;  // the most points drawn so far
  std::vector<double> y_;
  std::size_t size_ = 0;
};

// The extra items' dialogue: an empty line, from column 16 `text` and the
// current value (8 characters, 3 decimals, wider where it needs more),
// then "to > " from column 14 and a free-form answer.
void editExtraReal(Console& console, std::string_view text, float& value);
void editExtraInt(Console& console, std::string_view text, int& value);

}  // namespace tolv
