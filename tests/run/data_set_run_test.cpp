#include "run/data_set_run.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "plots/recording_plotter.h"
#include "run/dialogue_fixture.h"
#include "support/cued_console.h"

namespace tolv {
namespace {

using testing::CuedConsole;
using testing::DialogueRun;

bool noWindow() { return false; }

// Six series of 80 years with a common signal: every year has the depth
// the spectra need. The censored copy is what every run starts from.
void loadSixSeries(BatchRunState& state) {
  SeriesSet& set = state.series;
  state.censoredValues.reshape(80, 6, kMissingValue);
  for (int s = 0; s < 6; ++s) {
    testing::addSeries(set, "S" + std::to_string(s + 1), 1900, 80);
    for (int k = 0; k < 80; ++k) {
      set.values(k, s) = 1.0f + 0.3f * std::sin(0.7f * static_cast<float>(k)) + 0.05f * static_cast<float>((k * (s + 3)) % 7);
      state.censoredValues(k, s) = set.values(k, s);
    }
  }
  state.settings.rbarWindow = 0;
  state.settings.extraSpline = 0;
  state.settings.curveOption = 6;
}

// A data set's runs and outputs in the order of each program: the batch
// program computes the spectra before its chronology files, the
// single-file program after them. A spectra file that cannot be created
// stops the run where it stands, which shows the order.
TEST(DataSetRun, EachProgramWritesItsOutputsInItsOwnOrder) {
  const struct {
    const ProgramProfile* profile;
    bool chronologyFilesFirst;
  } cases[] = {{&batchProfile(), false}, {&singleProfile(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile->programName));
    DialogueRun run("data-set-run-order", *c.profile);
    loadSixSeries(run.state);
    std::filesystem::create_directory("site_spectra.txt");
    CuedConsole console({});
    RecordingPlotter plotter;
    RunTools tools(PlotSession{plotter, console, run.profile, &noWindow}, 1);
    RunContext ctx{run.profile, run.state, console, run.report};
    EXPECT_THROW(runDataSet(ctx, tools, {}), FileWriteError);
    EXPECT_EQ(run.dir.exists("site_crns_col.txt"), c.chronologyFilesFirst);
    EXPECT_EQ(run.dir.exists("site_crns_tuc.txt"), c.chronologyFilesFirst);
  }
}

// The single-file program's run asks none of the batch program's
// questions after the runs and writes its own texts.
TEST(DataSetRun, TheSingleFileProgramAsksNothingAfterItsRuns) {
  DialogueRun run("data-set-run-single", singleProfile());
  loadSixSeries(run.state);
  CuedConsole console({});
  RecordingPlotter plotter;
  RunTools tools(PlotSession{plotter, console, run.profile, &noWindow}, 1);
  RunContext ctx{run.profile, run.state, console, run.report};
  runDataSet(ctx, tools, {});
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n\n OKAY, LET US BEGIN:\n"),
            std::string::npos);
  EXPECT_EQ(out.find("Want to try a different curve fit option?"), std::string::npos);
  EXPECT_EQ(out.find("in the same way?"), std::string::npos);
  for (const char* name : {"site_crns_col.txt", "site_crns_tuc.txt", "site_spectra.txt"}) {
    EXPECT_TRUE(run.dir.exists(name)) << name;
  }
  EXPECT_NE(run.reportText().find("\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tolv
