#include "run/rerun_loop.h"

#include <algorithm>
#include <optional>

#include "common/fixed_format.h"
#include "run/curve_menus.h"
#include "run/option_dialogue.h"

namespace tolv {
namespace {

// Column of the constant and of the mean power in their lines.
constexpr int kValueColumn = 63;

std::string valueLine(std::string_view text, float value) {
  return Line().at(2).text(text).at(kValueColumn).f(value, 8, 3).str();
}

void writeConstantLines(RunContext& ctx, float constant, std::optional<float> meanPower, bool firstRun) {
  const RunOutputsProfile& texts = ctx.profile.runs;
  if (firstRun) writeLine(ctx.console, "");
  writeLine(ctx.console, valueLine(texts.constantConsoleText, constant));
  ctx.reportLine(valueLine(texts.constantReportText, constant), firstRun);
  if (meanPower) ctx.reportLine(valueLine("THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ", *meanPower), false);
  if (firstRun) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, std::string(" ").append(texts.beginText));
  }
}

// Mended: the codes the user chose are restored after every run, not only
// before the chronology files, so a re-run repeats the chosen fit (a raw
// data average re-ran as a mean-line detrending, a regional code that fell
// back re-ran from its fallback).
void restoreCurveCodes(BatchRunState& state) {
  state.settings.curveOption = state.savedOption;
  state.settings.regionalCurveOption = state.savedRegionalOption;
}

// One engine run from the censored values.
void runEngine(RunContext& ctx, RunTools& tools) {
  BatchRunState& state = ctx.state;
  RunSettings& settings = state.settings;
  const bool firstRun = state.retry == 0;
  const float constant = 0.1f * static_cast<float>(state.retry);
  startFromValues(state.series, state.censoredValues, constant);
  settings.curveFloor = kCurveFloor;
  std::optional<float> meanPower;
  if (settings.powered) {
    if (firstRun) ctx.reportLine(" THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED");
    meanPower = tools.power.slpt1(state.series, state.retry);
  }
  writeConstantLines(ctx, constant, meanPower, firstRun);

  state.savedOption = settings.curveOption;
  state.savedRegionalOption = settings.regionalCurveOption;
  if (const std::optional<std::string> problem = checkRunSettings(settings)) {
    throw ProgramStop(kExitAbnormal, " The engine cannot run with these settings: " + *problem);
  }
  EngineRerun rerun{.retry = state.retry, .constant = constant, .askRcs = state.askrcs};
  tools.engine.sigfree(EngineRun{state.series, settings, state.pith, state.outputBase, ctx.report}, rerun,
                       state.outputs);
  state.retry = rerun.retry;
  state.askrcs = rerun.askRcs;
}

}  // namespace

void rerunLoop(RunContext& ctx, RunTools& tools) {
  BatchRunState& state = ctx.state;
  for (;;) {
    runEngine(ctx, tools);
    if (state.askrcs) {
      state.retry = 0;
      if (regionalCurveRequest(ctx) == RegionalMenuOutcome::kGeneralMenuShown) {
        // RCS chosen again there went through the RCS menu (the request is
        // still pending) and runs at once.
        const bool perSeries = !state.settings.rcsMode;
        if (perSeries || ctx.profile.dialogue.curveLinesBeforeRegionalQuestions) writeCurveOptionLines(ctx);
        if (perSeries) runLevelStep(ctx);
      }
      continue;
    }
    restoreCurveCodes(state);
    if (state.retry < 1 || state.retry > kMaxReruns) return;
  }
}

ChronologyResults keptResults(const BatchRunState& state) {
  const EngineOutputs& out = state.outputs;
  return {.series = state.series,
          .dataFileName = state.dataFileName,
          .outputBase = state.outputBase,
          .stdcopy = out.standardCopy,
          .ssfcrn = out.signalFree,
          .stbcrn = out.stabilized,
          .depth = out.signalFree.sampleDepth,
          .savedOption = state.savedOption,
          .rbarWindow = state.settings.rbarWindow};
}

}  // namespace tolv
