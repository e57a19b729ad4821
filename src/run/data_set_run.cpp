#include "run/data_set_run.h"

#include "common/fixed_format.h"
#include "run/chronology_files.h"
#include "run/curve_menus.h"
#include "run/option_dialogue.h"
#include "run/rerun_loop.h"

namespace tolv {
namespace {

constexpr int kArrowColumn = 50;
// A different-fit answer is judged by its first four characters.
constexpr std::size_t kFitAnswerLength = 4;

const std::string& stars() {
  static const std::string line = " " + std::string(50, '*');
  return line;
}

// The fit of the data set changes: the frames, then the General menu, the
// curve-option lines and the run-level part of the dialogue; the
// additional stabilization starts again from its reset value.
void changeFit(RunContext& ctx) {
  const std::string number = formatI(ctx.state.dataSetNumber, 3);
  for (const std::string& text : {stars(), " Signal free curve fit option changed for data set: " + number, stars()}) {
    writeMessage(ctx.console, text);
  }
  for (const std::string& text : {stars(), " SIGNAL FREE CURVE FIT OPTION CHANGED FOR DATA SET: " + number, stars()}) {
    ctx.reportLine(text);
  }
  ctx.state.settings.extraSpline = ctx.state.carryOver.extraSplineReset;
  ctx.state.retry = 0;
  generalCurveMenu(ctx);
  writeCurveOptionLines(ctx);
  runLevelStep(ctx);
}

// "Want to try a different curve fit option? y/<n>": only "y" or "Y"
// alone is a yes.
bool askDifferentFit(RunContext& ctx) {
  writeMessage(ctx.console, stars());
  writeLine(ctx.console, "");
  writePrompt(ctx.console, "Want to try a different curve fit option? y/<n>", kArrowColumn);
  const std::string answer = readAnswerField(ctx.console, kFitAnswerLength);
  writeMessage(ctx.console, stars());
  return answer == "y   " || answer == "Y   ";
}

// "Detrend the next data set in the same way?": the answer (an empty one
// is a yes) becomes the next data set's same-way answer.
void askSameWay(RunContext& ctx) {
  Console& console = ctx.console;
  writeMessage(console, stars());
  writeMessage(console, " Detrend the next data set in the same way?");
  writeLine(console, " => BE SURE TO PROCEED IN THE WAY YOU WANT!");
  writePrompt(console, "This is your default now. So, Yes or No? <Y>/N", kArrowColumn);
  const char answer = firstChar(readAnswer(console));
  writeMessage(console, stars());
  const bool same = answer == ' ' || answer == 'Y' || answer == 'y';
  if (same) {
    writeMessage(console, " Same signal free curve fit option used next: " + formatI(ctx.state.settings.curveOption, 5));
    writeMessage(console, stars());
  } else if (answer == 'N' || answer == 'n') {
    writeMessage(console, " Different signal free curve fit option used next");
    writeMessage(console, stars());
  }
  ctx.state.carryOver.sameWay = same;
  ctx.state.settings.extraSpline = ctx.state.carryOver.extraSplineReset;
}

}  // namespace

void runDataSet(RunContext& ctx, RunTools& tools, std::span<TextOutput> collections) {
  if (!ctx.profile.runs.spectraThenFitQuestions) {
    rerunLoop(ctx, tools);
    writeChronologyFiles(keptResults(ctx.state), {}, ctx.console);
    tools.spectra.run(keptResults(ctx.state), ctx.console);
    return;
  }
  for (;;) {
    rerunLoop(ctx, tools);
    tools.spectra.run(keptResults(ctx.state), ctx.console);
    if (!askDifferentFit(ctx)) break;
    changeFit(ctx);
  }
  writeChronologyFiles(keptResults(ctx.state), collections, ctx.console);
  ctx.report.close();
  askSameWay(ctx);
}

}  // namespace tolv
