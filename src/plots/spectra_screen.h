#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/build_limits.h"
#include "common/spectrum_table.h"
#include "plots/plot_cycle.h"
#include "plots/screen_parts.h"

namespace tolv {

// ---- plt6: two power spectra as log10(power) against frequency

// Length of the legend texts.
inline constexpr std::size_t kSpectrumLegendLength = 18;

// What the main programs hand to plt6: the table and the number of its
// leading rows to draw, with a legend for each spectrum.
struct Plt6Input {
  const SpectrumTable* spectra = nullptr;
  int n = 0;                  // rows drawn, at most spectra->rows()
  std::string_view leg1{};    // first spectrum (18 characters)
  std::string_view leg2{};    // second spectrum
};

// Where the legends stand: above the frame, the first 43.25 character
// heights left of its right edge, the second 24 heights further right.
inline constexpr double kSpectrumLegendDisp = -43.25;
inline constexpr double kSpectrumLegendStep = 24.0;
inline constexpr double kSpectrumLegendPos = 1.065;

// Draws the finite points of a spectrum's logarithms as lines, broken
// where a power had no logarithm (NaN or infinite).
void drawBrokenLine(Plotter& p, std::span<const double> x, std::span<const double> y);

class SpectraScreen final : public PlotScreen {
 public:
  explicit SpectraScreen(const BuildLimits& limits);

  // Draws, runs the menu, and returns when the user leaves it.
  PlotCycleResult plt6(const Plt6Input& in, PlotSession& session);

  bool setUp(Console& console) override;
  void drawPanels(Plotter& plotter) override;
  std::span<const std::string_view> menuBox() const override { return colourMenuBox(); }

 private:
  Plt6Input in_;
  // The point arrays: frequencies and the two spectra's logarithms.
  std::vector<double> frequency_;
  std::vector<double> logPower_[2];
};

}  // namespace tolv
