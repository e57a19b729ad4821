#include "run/chronology_spectra.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/text_file.h"
#include "fitting/spectral_estimation.h"
#include "run/chronology_results_fixture.h"
#include "support/output_text.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::ChronologyFixture;
using testing::ScratchDir;
using testing::linesOf;

constexpr float kTwoPi = 6.2831853f;

// `span` years from 1400 whose chronologies are two sums of cycles (23 and
// 7.3 years), all of depth `depth`.
ChronologyFixture cycles(int span, int depth = 12, BuildLimits limits = {.maxYears = 2000, .maxSeries = 2}) {
  ChronologyFixture f(1400, span, limits);
  for (int k = 0; k < span; ++k) {
    const float t = static_cast<float>(k);
    const float a = 1.0f + 0.3f * std::sin(kTwoPi * t / 23.0f) + 0.1f * std::sin(kTwoPi * t / 7.3f);
    const float b = 1.0f + 0.2f * std::cos(kTwoPi * t / 23.0f) + 0.15f * std::sin(kTwoPi * t / 7.3f + 1.0f);
    f.setYear(k, depth, a, 0.1f, b, 0.1f, 0.9f * a, 1.1f * b);
  }
  return f;
}

struct ViewCall {
  int rows;
  std::string leg1, leg2;
  bool operator==(const ViewCall&) const = default;
};
void PrintTo(const ViewCall& c, std::ostream* os) { *os << c.rows << " rows, " << c.leg1 << " / " << c.leg2; }

struct RecordedViews {
  std::vector<ViewCall> calls;
  SpectraScreenView view() {
    return [this](const SpectrumTable&, int rows, std::string_view l1, std::string_view l2) {
      calls.push_back({rows, std::string(l1), std::string(l2)});
    };
  }
};

TEST(SpectrumLags, AThirdOfTheValuesOrAFifthBeyondAThousand) {
  const struct {
    int n, lags;
  } cases[] = {{9, 3}, {600, 200}, {1000, 333}, {1001, 200}, {1200, 240}, {6000, 1200}, {9000, 1800}};
  for (const auto& c : cases) EXPECT_EQ(spectrumLags(c.n), c.lags) << c.n;
}

// Only years of depth 5 or more, in year order; the stabilized pair with a
// window, else the first run's standard and the signal-free chronology.
TEST(ChronologySpectra, GathersTheYearsOfDepthFiveOrMoreFromTheChronologiesOfTheWindow) {
  ChronologyFixture f(1900, 6);
  const int depths[] = {4, 5, 12, 0, 4, 7};
  for (int k = 0; k < 6; ++k) {
    const float v = static_cast<float>(k);
    f.setYear(k, depths[k], 1.0f + v, 0.5f, 2.0f + v, 0.5f, 3.0f + v, 4.0f + v);
  }
  ChronologySpectra spectra(batchProfile());
  ASSERT_EQ(spectra.gather(f.results(8, 0)), 3);
  EXPECT_EQ(std::vector<float>(spectra.series(0).begin(), spectra.series(0).end()),
            (std::vector<float>{2.0f, 3.0f, 6.0f}));
  EXPECT_EQ(std::vector<float>(spectra.series(1).begin(), spectra.series(1).end()),
            (std::vector<float>{3.0f, 4.0f, 7.0f}));
  ASSERT_EQ(spectra.gather(f.results(8, 51)), 3);
  EXPECT_EQ(std::vector<float>(spectra.series(0).begin(), spectra.series(0).end()),
            (std::vector<float>{4.0f, 5.0f, 8.0f}));
  EXPECT_EQ(std::vector<float>(spectra.series(1).begin(), spectra.series(1).end()),
            (std::vector<float>{5.0f, 6.0f, 9.0f}));
}

// 600 years: 200 lags, 201 rows of which the 41 up to 0.1 cycles per year
// make the second view; the table is ftfreq's result for each series and
// the file holds it row for row.
TEST(ChronologySpectra, SixHundredYearsGiveTwoHundredAndOneRowsShownTwiceAndWritten) {
  ScratchDir dir("chronology-spectra");
  const ChronologyFixture f = cycles(600);
  RecordedViews views;
  ChronologySpectra spectra(batchProfile(), views.view());
  ScriptedConsole console;
  const SpectraOutcome outcome = spectra.run(f.results(8, 51), console);
  EXPECT_EQ(console.output(), "");
  EXPECT_TRUE(outcome.estimated);
  EXPECT_EQ(outcome.values, 600);
  EXPECT_EQ(outcome.lags, 200);
  EXPECT_EQ(outcome.lowFrequencyRows, 41);

  EXPECT_EQ(views.calls, (std::vector<ViewCall>{{201, "STD Power Spectrum", "SSF Power Spectrum"},
                                                {41, "RAW >10Yr Spectrum", "SSF >10Yr Spectrum"}}));

  const SpectrumTable& table = spectra.table();
  ASSERT_EQ(table.rows(), 201);
  for (int j = 0; j < 2; ++j) {
    std::vector<float> x(600);
    for (int k = 0; k < 600; ++k) x[static_cast<std::size_t>(k)] = f.stbcrn.values(k, j);
    SpectrumStorage storage(200);
    const FtfreqOutputs out = storage.outputs();
    ASSERT_EQ(ftfreq(x, {.n = 600, .lags = 200}, out), FtfreqCode::kOk);
    for (std::size_t k = 0; k < 201; ++k) {
      EXPECT_EQ(table.frequency()[k], out.freq[k]);
      EXPECT_EQ(table.power(j)[k], out.density[k]) << "spectrum " << j << " row " << k;
    }
  }

  const std::vector<std::string> lines = linesOf(dir.read("my site_spectra.txt"));
  ASSERT_EQ(lines.size(), 202u);
  EXPECT_EQ(lines[0], " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  EXPECT_EQ(lines[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(lines[201].substr(0, 9), "  0.50000");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 39u) << "F9.5, F14.5, F16.5";
    const std::size_t row = k - 1;
    EXPECT_NEAR(std::stod(lines[k].substr(0, 9)), table.frequency()[row], 5e-6);
    EXPECT_NEAR(std::stod(lines[k].substr(9, 14)), table.power(0)[row], 5e-6);
    EXPECT_NEAR(std::stod(lines[k].substr(23, 16)), table.power(1)[row], 5e-6);
  }
}

// With the raw data average the legends and the header name the raw and
// the adjusted chronology.
TEST(ChronologySpectra, RawDataAverageNamesRawAndAdjustedSpectra) {
  ScratchDir dir("chronology-spectra-raw");
  const ChronologyFixture f = cycles(60);
  RecordedViews views;
  ChronologySpectra spectra(batchProfile(), views.view());
  ScriptedConsole console;
  spectra.run(f.results(0, 0), console);
  // 60 years: 20 lags, frequencies k / 40, five of them up to 0.1.
  EXPECT_EQ(views.calls, (std::vector<ViewCall>{{21, "RAW Power Spectrum", "ADJ Power Spectrum"},
                                                {5, "RAW >10Yr Spectrum", "ADJ >10Yr Spectrum"}}));
  EXPECT_EQ(linesOf(dir.read("my site_spectra.txt"))[0], " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN");
}

// A spectra file that cannot be created, or written whole (a full disk),
// stops the run with its name.
TEST(ChronologySpectra, AFileThatCannotBeCreatedOrWrittenStopsTheRunNamingIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir("chronology-spectra-full");
  std::filesystem::create_symlink("/dev/full", dir.path() / "my site_spectra.txt");
  const ChronologyFixture f = cycles(60);
  RecordedViews views;
  ChronologySpectra spectra(batchProfile(), views.view());
  ScriptedConsole console;
  EXPECT_THROW(spectra.run(f.results(0, 0), console), FileWriteError);
  std::filesystem::remove(dir.path() / "my site_spectra.txt");
  std::filesystem::create_directory(dir.path() / "my site_spectra.txt");
  EXPECT_THROW(spectra.run(f.results(0, 0), console), FileWriteError);
}

// Fewer than 9 years of depth 5 or more leave fewer than 3 lags, which the
// estimator refuses: the user is told, nothing is shown, and the file
// holds its header only -- not the table of the data set before.
TEST(ChronologySpectra, TooFewDeepYearsAreReportedAndNoTableIsShownOrWritten) {
  ScratchDir dir("chronology-spectra-few");
  RecordedViews views;
  ChronologySpectra spectra(batchProfile(), views.view());
  ScriptedConsole console;
  ASSERT_TRUE(spectra.run(cycles(100).results(8, 0), console).estimated);
  views.calls.clear();

  const struct {
    int deepYears;
    bool estimated;
    int rows;
  } cases[] = {{0, false, 0}, {8, false, 0}, {9, true, 4}};
  for (const auto& c : cases) {
    ChronologyFixture f = cycles(40, 4);  // depth 4: none of these years counts
    for (int k = 0; k < c.deepYears; ++k) f.depth[static_cast<std::size_t>(3 * k)] = 5;
    console.clearOutput();
    views.calls.clear();
    const SpectraOutcome outcome = spectra.run(f.results(8, 0), console);
    EXPECT_EQ(outcome.values, c.deepYears);
    EXPECT_EQ(outcome.estimated, c.estimated) << c.deepYears;
    EXPECT_EQ(spectra.table().rows(), c.rows) << c.deepYears;
    EXPECT_EQ(linesOf(dir.read("my site_spectra.txt")).size(), static_cast<std::size_t>(c.rows + 1)) << c.deepYears;
    if (c.estimated) {
      EXPECT_EQ(console.output(), "");
      EXPECT_EQ(views.calls.size(), 2u);
    } else {
      EXPECT_EQ(console.output(),
                "\n The spectra of the chronologies cannot be estimated for this data set:\n"
                " only " + std::to_string(c.deepYears) + " years have a sample depth of 5 or more.\n");
      EXPECT_TRUE(views.calls.empty());
    }
  }
}

// The single-file program's longest span, 9000 years, needs 1801 of its
// 3001 rows; a table too small for the build's longest span is refused
// when the storage is made, not overrun later.
TEST(ChronologySpectra, TheTableHoldsTheLongestSpanOfTheBuild) {
  ScratchDir dir("chronology-spectra-long");
  const ProgramProfile& single = singleProfile();
  const ChronologyFixture f = cycles(single.limits.maxYears, 12, single.limits);
  ChronologySpectra spectra(single);
  ScriptedConsole console;
  const SpectraOutcome outcome = spectra.run(f.results(8, 0), console);
  EXPECT_EQ(outcome.lags, 1800);
  EXPECT_EQ(spectra.table().rows(), 1801);
  EXPECT_EQ(spectra.table().capacity(), 3001);

  ProgramProfile tooSmall = batchProfile();
  tooSmall.spectrumRows = 1200;  // the batch build needs 1201
  EXPECT_THROW(ChronologySpectra{tooSmall}, std::invalid_argument);
}

}  // namespace
}  // namespace tolv
