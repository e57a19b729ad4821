/*
 * Builds the log-level against log-spread scatter screen: its data ranges, its title text and its
 * drawing. ScatterScreen::scatplt stores the input and hands control to runPlotCycle, which relies
 * on setUp and drawPanels. setUp widens the style's current x and y limits over every group's
 * points, picks ticks and writes a console note. drawPanels draws the frame, then each group's
 * points and fitted line, reusing the member point buffers and title array on every draw.
 */
#include "plots/scatter_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "plots/axis_ticks.h"

namespace tolv {

ScatterRanges scatterDataRanges(const ScatterInput& in, DataRange xStart, DataRange yStart) {
  ScatterRanges r{xStart, yStart};
  for (int g = 0; g < in.ngrp; ++g) {
    const int count = in.npts[static_cast<std::size_t>(g)];
    // A group's pairs are read only up to the shorter of its two spans, both here and in
    // drawScatterPanel.
    const std::span<const float> level = leadingRows(*in.x, g, count);
    const std::span<const float> spread = leadingRows(*in.y, g, count);
    for (std::size_t k = 0; k < level.size() && k < spread.size(); ++k) {
      r.y.widen(spread[k]);
      r.x.widen(level[k]);
    }
  }
  return r;
}

namespace {

// Writes `v` as freeFormReal does at `out`, at most `room` characters;
// returns the end of what was written.
char* putFreeFormReal(char* out, std::size_t room, float v) {
  const float magnitude = std::fabs(v);
  if (magnitude >= 0.1f && magnitude < 1.0e6f) {
    // Six significant digits: the digits before the point leave the rest to decimals.
    int whole = 0;
    // Counts the digits before the point. For 123.4 the bounds 1, 10 and 100 pass, so whole is 3
    // and the text is "123.400". The '#' flag keeps the point at six whole digits: 999999 gives
    // "999999.".
    for (float bound = 1.0f; magnitude >= bound && whole < 6; bound *= 10.0f) ++whole;
    return fmt::format_to_n(out, room, "{:#.{}f}", static_cast<double>(v), 6 - whole).out;
  }
  // Below 0.1 or from a million up, e.g. 1.0e6 gives "1.00000E+06".
  return fmt::format_to_n(out, room, "{:.5E}", static_cast<double>(v)).out;
}

char* putText(char* out, std::size_t room, std::string_view text) {
  const std::size_t n = std::min(room, text.size());
  return std::copy_n(text.data(), n, out);
}

}  // namespace

std::string freeFormReal(float v) {
  std::array<char, 32> text{};
  return std::string(text.data(), putFreeFormReal(text.data(), text.size(), v));
}

std::string_view writeScatterTitle(float a, float b, float r, ScatterTitleText& text) {
  char* const end = text.data() + text.size();
  char* at = text.data();
  // Each write is capped by the room left after the previous one, so a long number is cut at 55
  // characters rather than overrunning the array.
  const auto room = [&] { return static_cast<std::size_t>(end - at); };
  at = putText(at, room(), "Y=");
  at = putFreeFormReal(at, room(), a);
  at = putText(at, room(), " + ");
  at = putFreeFormReal(at, room(), b);
  at = putText(at, room(), "(x)  Rho= ");
  at = putFreeFormReal(at, room(), r);
  // Blank-pads whatever room is left, so the view always spans the whole array.
  std::fill(at, end, ' ');
  return {text.data(), text.size()};
}

std::string scatterTitle(float a, float b, float r) {
  ScatterTitleText text{};
  return std::string(writeScatterTitle(a, b, r, text));
}

void drawScatterPanel(Plotter& p, const ScatterInput& in, const PlotStyle& style,
                      PlotPoints& points, PlotPoints& fitted, ScatterTitleText& title) {
  p.lab("log(LEVEL)", "log(SPREAD)", fieldText(writeScatterTitle(in.a, in.b, in.r, title), kScatterTitleLength));
  for (int g = 0; g < in.ngrp; ++g) {
    const auto g0 = static_cast<std::size_t>(g);
    const std::span<const float> level = leadingRows(*in.x, g, in.npts[g0]);
    const std::span<const float> spread = leadingRows(*in.y, g, in.npts[g0]);
    points.clear();
    fitted.clear();
    for (std::size_t k = 0; k < level.size() && k < spread.size(); ++k) {
      // The fitted value is computed in float, before the widening to double.
      const float line = in.slope[g0] * level[k] + in.icpt[g0];
      points.add(static_cast<double>(level[k]), static_cast<double>(spread[k]));
      fitted.add(static_cast<double>(level[k]), static_cast<double>(line));
    }
    p.col0(style.color[0]);
    p.width(2.0);
    p.poin(points.x(), points.y(), 1);
    p.col0(style.color[1]);
    p.line(fitted.x(), fitted.y());
  }
}

ScatterScreen::ScatterScreen(const BuildLimits& limits)
    : points_(limits.maxYears),
      fitted_(limits.maxYears) {}

PlotCycleResult ScatterScreen::scatplt(const ScatterInput& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool ScatterScreen::setUp(Console& console) {
  // Starts from the style's current limits, so the points can only widen them.
  const ScatterRanges r =
      scatterDataRanges(in_, {style_.xmin, style_.xmax}, {style_.ymin, style_.ymax});
  style_.xmin = r.x.min;
  style_.xmax = r.x.max;
  style_.ymin = r.y.min;
  style_.ymax = r.y.max;
  ticit(style_);
  writeLine(console, "");
  writeLine(console, kScatterSetUpNote);
  return true;
}

void ScatterScreen::drawPanels(Plotter& plotter) {
  beginPanel(plotter, xyFrame(style_));
  drawScatterPanel(plotter, in_, style_, points_, fitted_, title_);
  endPanel(plotter);
}

}  // namespace tolv
