/*
 * Draws two power spectra as log10 power against frequency. plt6 keeps its input in in_ and hands
 * the screen to the plot cycle. setUp converts the frequencies and powers into double arrays sized
 * once at construction, and widens the axis limits from the style's current values. drawPanels
 * draws from those arrays, so it relies on setUp having filled them for the current in_.
 * Non-finite logarithms stay in the arrays and split each curve into separate runs.
 */
#include "plots/spectra_screen.h"

#include <cassert>
#include <cmath>

#include "plots/axis_ticks.h"

namespace tolv {

// Alternates between skipping non-finite values and collecting a run of finite ones, drawing each
// run separately: y = {1, NaN, 2, 3} draws indices 0 to 0 and 2 to 3.
void drawBrokenLine(Plotter& p, std::span<const double> x, std::span<const double> y) {
  std::size_t k = 0;
  while (k < y.size()) {
    while (k < y.size() && !std::isfinite(y[k])) ++k;
    std::size_t end = k;
    while (end < y.size() && std::isfinite(y[end])) ++end;
    if (end > k) p.line(x.subspan(k, end - k), y.subspan(k, end - k));
    k = end;
  }
}

// The arrays get their full length once, and plt6 asserts that n never exceeds it.
SpectraScreen::SpectraScreen(const BuildLimits& limits)
    : frequency_(static_cast<std::size_t>(limits.maxYears), 0.0),
      logPower_{std::vector<double>(static_cast<std::size_t>(limits.maxYears), 0.0),
                std::vector<double>(static_cast<std::size_t>(limits.maxYears), 0.0)} {}

PlotCycleResult SpectraScreen::plt6(const Plt6Input& in, PlotSession& session) {
  assert(in.spectra != nullptr && in.n <= in.spectra->rows());
  assert(static_cast<std::size_t>(in.n) <= frequency_.size());
  // The input is copied because setUp and drawPanels receive no input argument.
  in_ = in;
  return runPlotCycle(*this, session);
}

bool SpectraScreen::setUp(Console& /*console*/) {
  style_.color[0] = kColourBlue;
  style_.color[1] = kColourRed;
  // The ranges start from the style's current limits, so the scan can only extend them.
  DataRange x{style_.xmin, style_.xmax};
  DataRange y{style_.ymin, style_.ymax};
  const std::span<const float> frequency = in_.spectra->frequency();
  for (std::size_t i = 0; i < static_cast<std::size_t>(in_.n); ++i) {
    x.widen(frequency[i]);
    frequency_[i] = static_cast<double>(frequency[i]);
  }
  for (int j = 0; j < 2; ++j) {
    const std::span<const float> power = in_.spectra->power(j);
    for (std::size_t i = 0; i < static_cast<std::size_t>(in_.n); ++i) {
      // A power of 0 or below (the smoothed estimates are not bounded
      // below by 0) has no logarithm: it leaves the range alone and
      // breaks the line there rather than pulling the axis to -infinity.
      const float v = std::log10(power[i]);
      if (std::isfinite(v)) y.widen(v);
      // Non-finite logarithms (-infinity for 0, NaN for a negative power) are still stored, so
      // drawBrokenLine breaks the line at those points.
      logPower_[j][i] = static_cast<double>(v);
    }
  }
  style_.xmin = x.min;
  style_.xmax = x.max;
  style_.ymin = y.min;
  style_.ymax = y.max;
  // ticit is called after the scanned limits are written back, so it works from them.
  ticit(style_);
  return true;
}

void SpectraScreen::drawPanels(Plotter& plotter) {
  beginPanel(plotter, xyFrame(style_));
  plotter.lab("Frequency (cycles/yr.)", "log10 Power", " ");
  const auto n = static_cast<std::size_t>(in_.n);
  // The arrays are longer than n; only the first n rows of this call are drawn.
  const std::span<const double> x = std::span<const double>(frequency_).first(n);
  const std::string_view legends[2] = {in_.leg1, in_.leg2};
  double disp = kSpectrumLegendDisp;
  for (int j = 0; j < 2; ++j) {
    // The colour is set before both the legend and the curve, so each legend appears in its
    // curve's colour.
    plotter.col0(style_.color[static_cast<std::size_t>(j)]);
    plotter.mtex("rv", disp, kSpectrumLegendPos, 0.0, fieldText(legends[j], kSpectrumLegendLength));
    drawBrokenLine(plotter, x, std::span<const double>(logPower_[j]).first(n));
    // The first legend stands at -43.25 and the second at -19.25.
    disp += kSpectrumLegendStep;
  }
  endPanel(plotter);
}

}  // namespace tolv
