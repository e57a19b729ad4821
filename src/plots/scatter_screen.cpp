#include "plots/scatter_screen.h"

#include <cmath>

#include <fmt/format.h>

#include "common/text_helpers.h"
#include "plots/axis_ticks.h"

namespace tolv {

ScatterRanges scatterDataRanges(const ScatterInput& in, DataRange xStart, DataRange yStart) {
  ScatterRanges r{xStart, yStart};
  for (int g = 0; g < in.ngrp; ++g) {
    const auto count = static_cast<std::size_t>(in.npts[static_cast<std::size_t>(g)]);
    const std::span<const float> level = in.x->column(g).first(count);
    const std::span<const float> spread = in.y->column(g).first(count);
    for (std::size_t k = 0; k < count; ++k) {
      r.y.widen(spread[k]);
      r.x.widen(level[k]);
    }
  }
  return r;
}

std::string freeFormReal(float v) {
  const float magnitude = std::fabs(v);
  if (magnitude >= 0.1f && magnitude < 1.0e6f) {
    // Six significant digits: the digits before the point leave the rest to decimals.
    int whole = 0;
    for (float bound = 1.0f; magnitude >= bound && whole < 6; bound *= 10.0f) ++whole;
    return fmt::format("{:#.{}f}", static_cast<double>(v), 6 - whole);
  }
  return fmt::format("{:.5E}", static_cast<double>(v));
}

std::string scatterTitle(float a, float b, float r) {
  const std::string text =
      "Y=" + freeFormReal(a) + " + " + freeFormReal(b) + "(x)  Rho= " + freeFormReal(r);
  return fixedField(text, kScatterTitleLength);
}

void drawScatterPanel(Plotter& p, const ScatterInput& in, const PlotStyle& style,
                      PlotPoints& points, PlotPoints& fitted) {
  const std::string title = scatterTitle(in.a, in.b, in.r);
  p.lab("log(LEVEL)", "log(SPREAD)", fieldText(title, kScatterTitleLength));
  for (int g = 0; g < in.ngrp; ++g) {
    const auto g0 = static_cast<std::size_t>(g);
    const auto count = static_cast<std::size_t>(in.npts[g0]);
    const std::span<const float> level = in.x->column(g).first(count);
    const std::span<const float> spread = in.y->column(g).first(count);
    points.clear();
    fitted.clear();
    for (std::size_t k = 0; k < count; ++k) {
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
      fitted_(limits.maxYears),
      box_(kColourMenuLine6, kColourMenuLine7, kColourMenuLine8, kColourMenuLine9) {}

PlotCycleResult ScatterScreen::scatplt(const ScatterInput& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool ScatterScreen::setUp(Console& console) {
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
  drawScatterPanel(plotter, in_, style_, points_, fitted_);
  endPanel(plotter);
}

}  // namespace tolv
