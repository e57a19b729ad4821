/*
 * Estimates, shows and writes the power spectra of a data set's two chronologies. The constructor
 * sizes the two series buffers for the build's longest span and the spectrum storage for the most
 * lags it can need, and refuses a table too small to hold them. run then gathers the years of
 * enough depth, calls ftfreq once per series, copies frequencies and densities into the shared
 * table, passes it to the optional view and writes it to the spectra file. The buffers and the
 * table are reused from one data set to the next, so run resets the table's rows before filling
 * it.
 */
#include "run/chronology_spectra.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/output_names.h"
#include "common/text_file.h"

namespace tolv {
namespace {

// Above this many values the lags are a fifth of the series, not a third.
constexpr int kLongSeries = 1000;

// The first two legends go with the full-table view and the last two with the low-frequency view,
// in that order in run.
struct SpectraTexts {
  std::string_view legends[4];  // whole table (two), low frequencies (two)
  std::string_view header;
};

constexpr SpectraTexts kStandardTexts{
    {"STD Power Spectrum", "SSF Power Spectrum", "RAW >10Yr Spectrum", "SSF >10Yr Spectrum"},
    " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN"};
constexpr SpectraTexts kRawAverageTexts{
    {"RAW Power Spectrum", "ADJ Power Spectrum", "RAW >10Yr Spectrum", "ADJ >10Yr Spectrum"},
    " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN"};

// The most lags any series of up to maxValues values gets.
int maxSpectrumLags(int maxValues) {
  // spectrumLags drops at the 1000-value boundary (1000 gives 333, 1001 gives 200), so both sides
  // are tried. For example, 1200 gives max(333, 240) = 333, while 2000 gives max(333, 400) = 400.
  return std::max(spectrumLags(std::min(maxValues, kLongSeries)), spectrumLags(maxValues));
}

// The header and the table's filled rows (none when nothing was estimated).
void writeSpectraFile(TextOutput& out, std::string_view header, const SpectrumTable& table) {
  // The header is written even for an empty table, which is how a failed estimate leaves the file.
  out.writeLine(header);
  const std::span<const float> f = table.frequency();
  const std::span<const float> p0 = table.power(0);
  const std::span<const float> p1 = table.power(1);
  for (std::size_t k = 0; k < f.size(); ++k) {
    // Each row holds the frequency in 9 columns and the two powers in 14 and 16 columns, all with
    // 5 decimals.
    out.writeLine(Line().f(f[k], 9, 5).f(p0[k], 14, 5).f(p1[k], 16, 5).str());
  }
}

}  // namespace

// For example, 30 values give 10 lags and 1500 values give 300.
int spectrumLags(int n) { return n > kLongSeries ? n / 5 : n / 3; }

ChronologySpectra::ChronologySpectra(const ProgramProfile& profile, SpectraScreenView view)
    : series_{std::vector<float>(static_cast<std::size_t>(profile.limits.maxYears), 0.0f),
              std::vector<float>(static_cast<std::size_t>(profile.limits.maxYears), 0.0f)},
      storage_(maxSpectrumLags(profile.limits.maxYears)),
      table_(profile.spectrumRows),
      view_(std::move(view)) {
  // The table needs one row per lag from 0 to M, so M + 1 rows. For example, a 1200-year build
  // needs 334 rows. Checking this once here keeps run's copies into the table within its rows.
  if (maxSpectrumLags(profile.limits.maxYears) + 1 > profile.spectrumRows) {
    throw std::invalid_argument("spectrum table too small for the longest span of the build");
  }
}

// Years below kSpectraMinDepth are dropped rather than marked, so the gathered series close up the
// gaps. For example, depths 3, 6, 7 give N = 2, with years 1 and 2 of the span at positions 0 and
// 1.
int ChronologySpectra::gather(const ChronologyResults& results) {
  const int span = results.span();
  assert(span <= static_cast<int>(series_[0].size()) && static_cast<std::size_t>(span) <= results.depth.size());
  const bool stabilized = results.stabilized();
  const std::span<const float> first =
      stabilized ? results.stbcrn.values.column(0) : results.stdcopy.values.column(0);
  const std::span<const float> second =
      stabilized ? results.stbcrn.values.column(1) : results.ssfcrn.values.column(0);
  // n_ restarts at zero so that a shorter data set never keeps the previous one's tail.
  n_ = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(span, 0)); ++k) {
    if (results.depth[k] < kSpectraMinDepth) continue;
    const auto at = static_cast<std::size_t>(n_++);
    series_[0][at] = first[k];
    series_[1][at] = second[k];
  }
  return n_;
}

// Any value other than 0 selects the second series. Only the first N values, as counted by the
// last gather, are returned.
std::span<const float> ChronologySpectra::series(int which) const {
  return std::span<const float>(series_[which == 0 ? 0 : 1]).first(static_cast<std::size_t>(n_));
}

SpectraOutcome ChronologySpectra::run(const ChronologyResults& results, Console& console) {
  const SpectraTexts& texts = results.rawAverage() ? kRawAverageTexts : kStandardTexts;
  const std::string fileName = spectraFileName(results.outputBase);
  TextOutput file;
  file.create(fileName);

  SpectraOutcome outcome;
  outcome.values = gather(results);
  outcome.lags = spectrumLags(outcome.values);
  const FtfreqOptions options{.n = outcome.values, .lags = outcome.lags};
  // The output spans come from storage sized once in the constructor and are overwritten for each
  // series.
  const FtfreqOutputs out = storage_.outputs();
  // No rows count until an estimate succeeds, so nothing from the previous data set is taken as
  // this one's.
  table_.setRows(0);
  for (int j = 0; j < 2; ++j) {
    const std::span<float> x = std::span<float>(series_[j]).first(static_cast<std::size_t>(outcome.values));
    if (ftfreq(x, options, out) != FtfreqCode::kOk) {
      // Mended: with fewer lags than the estimator needs the table was
      // left as the previous data set had filled it, and written and drawn
      // as this one's.
      writeLine(console, "");
      writeLine(console, " The spectra of the chronologies cannot be estimated for this data set:");
      writeLine(console, fmt::format(" only {} years have a sample depth of {} or more.", outcome.values,
                                     kSpectraMinDepth));
      // The first series may already have set rows when the second fails, so they are cleared
      // again before the header-only file is written.
      table_.setRows(0);
      writeSpectraFile(file, texts.header, table_);
      file.close();
      return outcome;
    }
    const auto rows = static_cast<std::size_t>(outcome.lags + 1);
    // Both series set the same row count and write the frequency column. The power goes to column
    // j.
    table_.setRows(outcome.lags + 1);
    std::copy_n(out.freq.begin(), rows, table_.frequency().begin());
    std::copy_n(out.density.begin(), rows, table_.power(j).begin());
  }
  outcome.estimated = true;
  const std::span<const float> f = table_.frequency();
  // The count is passed as the row count of the second view, which shows the table's first rows.
  outcome.lowFrequencyRows =
      static_cast<int>(std::count_if(f.begin(), f.end(), [](float v) { return v <= kLowFrequencyLimit; }));

  // Without a view the screens are skipped, but the file is still written.
  if (view_) {
    view_(table_, table_.rows(), texts.legends[0], texts.legends[1]);
    view_(table_, outcome.lowFrequencyRows, texts.legends[2], texts.legends[3]);
  }
  writeSpectraFile(file, texts.header, table_);
  file.close();
  return outcome;
}

}  // namespace tolv
