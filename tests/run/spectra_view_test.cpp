#include "run/spectra_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "plots/recording_plotter.h"
#include "run/chronology_results_fixture.h"
#include "support/normal_noise.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

bool withDisplay() { return true; }

// The spectra of a data set reach the spectra screen twice: every row,
// then the rows up to 0.1 cycles per year, each with its legends.
TEST(SpectraView, TheSpectraAreDrawnWholeAndThenUpToATenthOfACyclePerYear) {
  testing::ScratchDir dir("spectra-view");
  // Two red-noise chronologies (AR(1), coefficient 0.5): powers above 0
  // at every frequency, so each spectrum is one unbroken line.
  testing::ChronologyFixture f(1500, 90);
  testing::NormalNoise noise(13);
  float a = 0.0f, b = 0.0f;
  for (int k = 0; k < 90; ++k) {
    a = 0.5f * a + 0.1f * noise.next();
    b = 0.5f * b + 0.1f * noise.next();
    f.setYear(k, 10, 1.0f + a, 0.1f, 1.0f + b, 0.1f);
  }
  RecordingPlotter plotter;
  ScriptedConsole console({"", ""});  // leave both screens' menus
  PlotSession session{plotter, console, batchProfile(), &withDisplay};
  SpectraScreen screen(batchProfile().limits);
  ChronologySpectra spectra(batchProfile(), spectraScreenFor(screen, session));
  spectra.run(f.results(8, 0), console);

  for (int j = 0; j < 2; ++j) {
    for (const float p : spectra.table().power(j)) ASSERT_GT(p, 0.0f);
  }
  // 90 years: 30 lags, 31 rows; frequencies k / 60, seven of them up to 0.1.
  std::vector<std::size_t> points;
  std::vector<std::string> legends;
  for (const PlotCall& call : plotter.calls()) {
    if (call.name == "plline") points.push_back(call.x.size());
    if (call.name == "plmtex") legends.push_back(call.texts.at(1));
  }
  EXPECT_EQ(points, (std::vector<std::size_t>{31, 31, 7, 7}));
  EXPECT_EQ(legends, (std::vector<std::string>{"STD Power Spectrum", "SSF Power Spectrum", "RAW >10Yr Spectrum",
                                               "SSF >10Yr Spectrum"}));
  EXPECT_EQ(console.answersLeft(), 0u);
}

}  // namespace
}  // namespace tolv
