#include "plots/scatter_screen.h"

#include <cmath>

#include <fmt/format.h>

#include "common/text_helpers.h"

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

void scatterFittedLine(std::span<const float> level, float slope, float icpt,
                       std::span<double> out) {
  for (std::size_t k = 0; k < level.size(); ++k) {
    const float fitted = slope * level[k] + icpt;
    out[k] = static_cast<double>(fitted);
  }
}

std::string freeFormReal(float v) {
  const float magnitude = std::fabs(v);
  if (magnitude >= 0.1f && magnitude < 1.0e6f) {
    // Six significant digits: digits before the point leave the rest to decimals.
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

void drawScatterPanel(Plotter& p, const ScatterInput& in, const CurvePens& pens,
                      PointArrays& pts) {
  const std::string title = scatterTitle(in.a, in.b, in.r);
  p.lab("log(LEVEL)", "log(SPREAD)", fieldText(title, kScatterTitleLength));
  for (int g = 0; g < in.ngrp; ++g) {
    const auto count = static_cast<std::size_t>(in.npts[static_cast<std::size_t>(g)]);
    const std::span<const float> level = in.x->column(g).first(count);
    const std::span<const double> x = fillPoints(level, pts.x);
    p.col0(pens.lineColour);
    p.width(2.0);
    p.poin(x, fillPoints(in.y->column(g).first(count), pts.y), 1);
    p.col0(pens.curveColour);
    const auto g0 = static_cast<std::size_t>(g);
    scatterFittedLine(level, in.slope[g0], in.icpt[g0], pts.z);
    p.line(x, std::span<const double>(pts.z).first(count));
  }
}

}  // namespace tolv
