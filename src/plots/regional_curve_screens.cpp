#include "plots/regional_curve_screens.h"

#include <array>

#include "plots/axis_ticks.h"

namespace tolv {

namespace {

// plt1 scans its data from these rather than from the style's reset values.
constexpr DataRange kPlt1RangeStart{9999.0f, -9999.0f};

// Panel colours of plt3 that the menu does not change.
constexpr int kSeriesColour = kColourRed;
constexpr int kFitColour = kColourBlue;
constexpr double kFitWidth = 2.0;

struct ColouredLine {
  const PlotPoints& points;
  int colour;
};

// A panel against biological age in the style's x and y ranges: the
// title's first 30 characters, a curve with pen width 1 and the fit with
// pen width 2.
void drawAgePanel(Plotter& plotter, const PlotStyle& style, std::string_view title, ColouredLine curve,
                  ColouredLine fit) {
  beginPanel(plotter, xyFrame(style));
  plotter.lab(kBiologicalYearLabel, "Y", fieldText(title, kRegionalTitleShown));
  plotter.col0(curve.colour);
  plotter.line(curve.points.x(), curve.points.y());
  plotter.col0(fit.colour);
  plotter.width(kFitWidth);
  plotter.line(fit.points.x(), fit.points.y());
  endPanel(plotter);
}

}  // namespace

// ---- plt1 ----------------------------------------------------------------

DataRange plt1YRange(const Plt1Input& in) {
  DataRange r = kPlt1RangeStart;
  for (int k = in.i1; k <= in.i2; ++k) {
    float v = 0.0f;
    if (ageValue(in.rc, k, v) && v != in.miss) r.widen(v);
    if (ageValue(in.fit, k, v) && v != in.miss) r.widen(v);
  }
  return r;
}

void plt1Points(const Plt1Input& in, PlotPoints& rc, PlotPoints& fit) {
  rc.clear();
  fit.clear();
  for (int k = in.i1; k <= in.i2; ++k) {
    const int age = k + in.minpith;
    float f = 0.0f, c = 0.0f;
    if (!ageValue(in.fit, age, f) || f == in.miss || !ageValue(in.rc, age, c)) continue;
    // Mended: an age that no series reaches has a bridged fit but no curve
    // value; its marker was drawn as a value, far below the window.
    if (c != in.miss) rc.add(static_cast<double>(age), static_cast<double>(c));
    fit.add(static_cast<double>(age), static_cast<double>(f));
  }
}

Plt1Screen::Plt1Screen(const BuildLimits& limits)
    : rc_(limits.maxYears),
      fit_(limits.maxYears),
      box_(kColourMenuLine6, "| curve  color       [5]  max. y          [16] |", kColourMenuLine8,
           kColourMenuLine9) {}

PlotCycleResult Plt1Screen::plt1(const Plt1Input& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Plt1Screen::setUp(Console&) {
  const DataRange y = plt1YRange(in_);
  style_.ymin = y.min;
  style_.ymax = y.max;
  style_.xmin = 0.0f;
  style_.xmax = static_cast<float>(in_.minpith + in_.i2);
  plt1Points(in_, rc_, fit_);
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  return true;
}

void Plt1Screen::drawPanels(Plotter& plotter) {
  drawAgePanel(plotter, style_, in_.title, {rc_, style_.color[0]}, {fit_, style_.color[1]});
}

// ---- plt3 ----------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 19> kPlt3Box = {
    "|******************** plot options menu *******************|",
    "| replot                 [0]  minor ticks y (top)     [11] |",
    "| background color       [1]  major ticks z (y bottom)[12] |",
    "| frame color            [-]  minor ticks z (y bottom)[13] |",
    "| text color             [-]  max. x (top)            [14] |",
    "| line color (top)       [4]  min. x (top)            [15] |",
    "| line color (bottom)    [5]  max. y (top)            [16] |",
    "| line style             [-]  min. y (top)            [17] |",
    "| curve width            [-]  max. z (Y bottom)       [18] |",
    "| major ticks x(top)     [8]  min. z (Y bottom)       [19] |",
    "| minor ticks x(top)     [9]  symbol type              [-] |",
    "| major ticks y(top)     [10] symbol color             [-] |",
    "| max. x (bottom)        [22] min. x (bottom)         [23] |",
    "| major ticks x (bottom) [24] minor ticks x (bottom)  [25] |",
    "|                                                          |",
    "|                   reset options  [99]                    |",
    "|----------------------------------------------------------|",
    "|           [s]ave   <[c]ontinue>  [n]o more plots         |",
    "|__________________________________________________________|",
};

// Upper end of the auxiliary y range of the bottom panel's tick choice.
constexpr float kAuxiliaryRangeTop = 100.0f;

}  // namespace

Plt3Screen::Plt3Screen(const BuildLimits& limits)
    : byAge_(limits.maxYears), fit_(limits.maxYears), byYear_(limits.maxYears) {}

PlotCycleResult Plt3Screen::plt3(const Plt3Input& in, bool& keepPlotting, PlotSession& session) {
  in_ = in;
  const PlotCycleResult result = runPlotCycle(*this, session);
  if (result.noMorePlots) keepPlotting = false;
  return result;
}

std::span<const std::string_view> Plt3Screen::menuBox() const { return kPlt3Box; }

bool Plt3Screen::setUp(Console&) {
  const YearTable::Row& span = (*in_.years)[in_.iser];
  const std::span<const float> series = leadingValues(in_.yage, in_.nval);

  // Top panel, by age: from 0 up to the highest value of the series
  // (read to nage, as the caller leaves the vector) or the fit.
  for (int k = 1; k <= in_.nage; ++k) {
    float v = 0.0f;
    if (ageValue(in_.yage, k, v) && v != in_.miss && v > style_.ymax) style_.ymax = v;
    if (ageValue(in_.fit, k, v) && v != in_.miss && v > style_.ymax) style_.ymax = v;
  }
  style_.ymin = 0.0f;
  style_.xmin = 0.0f;
  style_.xmax = static_cast<float>(in_.nage + in_.minpith);
  const int offset = static_cast<std::size_t>(in_.iser) < in_.pith.size() ? in_.pith[static_cast<std::size_t>(in_.iser)] : 0;
  fillRun(byAge_, offset + 1, series);
  fit_.clear();
  for (int k = 1; k <= in_.nage; ++k) {
    const int age = in_.minpith + k;
    float f = 0.0f;
    if (ageValue(in_.fit, age, f) && f != in_.miss) fit_.add(static_cast<double>(age), static_cast<double>(f));
  }
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  // A series or fit value below 0 stays in the window that is pinned at 0.
  DataRange drawn = kOwnRangeStart;
  drawn.widen(series, in_.miss);
  for (const double v : fit_.y()) drawn.widen(static_cast<float>(v));
  holdRange(style_.ymin, style_.ymax, style_.ymajor, drawn.min, drawn.max);

  // Bottom panel, by calendar year, with the z fields as its y axis.
  const std::span<const float> byYear = leadingValues(in_.ycal, in_.nval);
  fillRun(byYear_, span.first, byYear);
  DataRange z = kResetRangeStart;
  z.widen(byYear, in_.miss);
  // The ticks of the calendar axis and of z come from one more ticit, with
  // an auxiliary y range whose results are not kept.
  PlotStyle bottom = style_;
  bottom.xmin = static_cast<float>(span.first);
  bottom.xmax = static_cast<float>(span.last);
  bottom.ymin = 0.0f;
  bottom.ymax = kAuxiliaryRangeTop;
  bottom.zmin = z.min;
  bottom.zmax = z.max;
  ticit(bottom);
  wholeNumberTicks(bottom.xmajor, bottom.xminor);
  calendar_ = {bottom.xmax, bottom.xmin, bottom.xmajor, bottom.xminor};
  style_.zmin = bottom.zmin;
  style_.zmax = bottom.zmax;
  style_.zmajor = bottom.zmajor;
  style_.zminor = bottom.zminor;

  // Left open by the method: the menu's top and bottom line colours (4, 5)
  // colour the series in each panel; they start as the fixed red.
  style_.color[0] = kSeriesColour;
  style_.color[1] = kSeriesColour;
  return true;
}

void Plt3Screen::drawPanels(Plotter& plotter) {
  drawAgePanel(plotter, style_, in_.title, {byAge_, style_.color[0]}, {fit_, kFitColour});

  const AxisFrame calendarFrame{calendar_.xmin, calendar_.xmax, style_.zmin, style_.zmax,
                                calendar_.xmajor, calendar_.xminor, style_.zmajor, style_.zminor};
  beginPanel(plotter, calendarFrame);
  std::string_view id;
  if (static_cast<std::size_t>(in_.iser) < in_.ids.size()) id = in_.ids[static_cast<std::size_t>(in_.iser)];
  plotter.lab("Calendar Year", "Y", fieldText(id, kSeriesIdLength));
  plotter.col0(style_.color[1]);
  plotter.line(byYear_.x(), byYear_.y());
  endPanel(plotter);
}

bool Plt3Screen::editExtraItem(int item, Console& console) {
  switch (item) {
    case 22: editExtraReal(console, "change Z(bottom) axis max value from: ", calendar_.xmax); return true;
    case 23: editExtraReal(console, "change Z(bottom) axis min. value from: ", calendar_.xmin); return true;
    case 24: editExtraReal(console, "change X(bottom) axis max tick value from: ", calendar_.xmajor); return true;
    case 25: editExtraInt(console, "change X(bottom) axis min tick value from: ", calendar_.xminor); return true;
    default: return false;
  }
}

}  // namespace tolv
