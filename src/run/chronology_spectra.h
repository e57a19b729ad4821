#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/spectrum_table.h"
#include "fitting/spectral_estimation.h"
#include "run/chronology_results.h"

namespace tolv {

// The power spectra of a data set's chronologies: two series gathered
// from the chronologies, their lag-window spectra (ftfreq), shown on the
// spectra screen for every frequency and for the frequencies up to 0.1
// cycles per year, and written to the SpectraFile.

// Only years of this sample depth or more enter the spectra.
inline constexpr int kSpectraMinDepth = 5;
// Frequencies up to this (cycles per year, periods of 10 years or more)
// make the second, low-frequency view.
inline constexpr float kLowFrequencyLimit = 0.1f;

// Lags M of the spectra of n values: n / 3, or n / 5 beyond 1000 values.
int spectrumLags(int n);

// Shows the first `rows` rows of the table with a legend for each
// spectrum (plt6); returns when the user leaves the screen.
using SpectraScreenView =
    std::function<void(const SpectrumTable& table, int rows, std::string_view leg1, std::string_view leg2)>;

// What one data set's spectra came to.
struct SpectraOutcome {
  int values = 0;         // N: years of depth kSpectraMinDepth or more
  int lags = 0;           // M; the table has M + 1 rows
  int lowFrequencyRows = 0;  // rows of frequency up to kLowFrequencyLimit
  bool estimated = false;    // false: too few years, no table written
};

class ChronologySpectra {
 public:
  // Storage for the longest span and the profile's table rows, sized once.
  // An empty view shows nothing (headless runs and tests).
  explicit ChronologySpectra(const ProgramProfile& profile, SpectraScreenView view = {});

  // The two series: for each year of the span of depth kSpectraMinDepth or
  // more, in year order, the two stabilized chronologies when a running-RBAR
  // window is set, else the first run's standard chronology and the
  // signal-free one. Returns N. Both programs gather from the same
  // chronologies, before or after their chronology files.
  int gather(const ChronologyResults& results);
  std::span<const float> series(int which) const;

  // The whole step: gathers, estimates, shows both views and writes the
  // SpectraFile (the data-file base + "_spectra.txt", created or replaced;
  // one that cannot be created or written stops the run naming it).
  // With too few years it says so on the console, shows nothing and
  // leaves the file with its header only.
  SpectraOutcome run(const ChronologyResults& results, Console& console);

  const SpectrumTable& table() const { return table_; }

 private:
  std::vector<float> series_[2];
  int n_ = 0;
  SpectrumStorage storage_;
  SpectrumTable table_;
  SpectraScreenView view_;
};

}  // namespace tolv
