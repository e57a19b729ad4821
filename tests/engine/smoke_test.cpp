/*
 * Runs the signal-free engine on ca533 until it stops asking for re-runs, then prints the console
 * text, the report and the final retry and iteration count without checking anything.
 */
#include <gtest/gtest.h>

#include "engine/signal_free_engine.h"
#include "engine_fixture.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

TEST(EngineSmoke, RunsCa533) {
  ScratchDir dir("engine_smoke");
  const ProgramProfile profile = smallProfile(batchProfile());
  // Twenty empty answers take the default at every prompt.
  ScriptedConsole console(std::vector<std::string>(20, ""));
  RecordingViews views;
  SignalFreeEngine engine(profile, console, views, 1);
  const SeriesSet original = makeSeriesSet(profile.limits, tucsonSeries("ca533.rwl"));
  RunSettings settings;
  TextOutput report;
  report.open("report.txt");
  EngineOutputs out(profile.limits);
  EngineRerun rerun;
  std::vector<int> pith(64, 0);
  // Each pass starts from the untouched data; retry 3 adds 0.3 to every present value.
  do {
    SeriesSet set = original;
    rerun.constant = 0.1f * static_cast<float>(rerun.retry);
    for (int i = 0; i < set.count; ++i) for (int j = 0; j < set.years[i].count; ++j) set.values(j, i) += rerun.constant;
    engine.sigfree(EngineRun{set, settings, pith, "ca533.rwl", report}, rerun, out);
  } while (rerun.retry >= 1 && rerun.retry <= 10);
  report.close();
  std::cout << console.output() << "\n" << dir.read("report.txt") << "\n retry " << rerun.retry << " it " << out.iterations << "\n";
}

}  // namespace
}  // namespace tolv
