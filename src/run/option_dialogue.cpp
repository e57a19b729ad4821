/*
 * Asks and reports the index-mode choice and the run-level settings: mean type, RBAR window,
 * additional spline stabilization, convergence tolerance and convergence criteria. indexModeStep
 * asks only while the carried-over index choice is still kNotAsked, then writes the report line
 * for whatever choice is stored. runLevelStep asks its questions only for the first data set, or
 * again for the data set that last answered them, reuses the stored settings for every other data
 * set, and writes its report lines each time. Each question loops until it gets a usable answer;
 * "/" raises UserStop in the index-mode, mean, tolerance and criteria questions.
 */
#include "run/option_dialogue.h"

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "run/startup.h"

namespace tolv {
namespace {

constexpr int kArrowColumn = 50;
constexpr int kChoiceColumn = 39;

// A question line with its choice mark at column 39.
std::string choiceLine(std::string_view text, std::string_view mark) {
  // The text starts at column 2 and the mark at column 39, so the marks of a menu line up under
  // each other.
  return Line().at(2).text(text).at(kChoiceColumn).text(mark).str();
}

// A one-letter question whose prompt offers a default where the program
// has defaults (`withDefault`, empty answer `defaultLetter`).
char askLetter(RunContext& ctx, std::string_view withDefault, std::string_view withoutDefault, char defaultLetter) {
  const bool defaults = ctx.profile.dialogue.indexModeDefaults;
  writeLine(ctx.console, "");
  writePrompt(ctx.console, defaults ? withDefault : withoutDefault, kArrowColumn);
  const char answer = firstChar(readAnswer(ctx.console));
  // An empty answer arrives as ' '. It becomes the default letter only when the profile has
  // defaults; otherwise ' ' is returned and the caller's own checks decide.
  return answer == ' ' && defaults ? defaultLetter : answer;
}

void askIndexMode(RunContext& ctx) {
  RunSettings& settings = ctx.state.settings;
  IndexChoice& choice = ctx.state.carryOver.indexChoice;
  for (;;) {
    // Reset on every pass, so an R answer returns with ratios and no power transform whatever the
    // settings held before.
    settings.indexMode = IndexMode::kRatios;
    settings.powered = false;
    switch (askLetter(ctx, "Compute Indices by [R]atios or residual<[S]>", "Compute Indices by [R]atios or residual[S]",
                      'S')) {
      case 'R':
      case 'r':
        choice = IndexChoice::kRatios;
        return;
      case 'S':
      case 's': {
        settings.indexMode = IndexMode::kResiduals;
        choice = IndexChoice::kResiduals;
        // Any power answer other than T or t leaves plain residuals, including an empty one when
        // the profile has no defaults.
        const char power =
            askLetter(ctx, "Power transform data? <[T]>rue or [F]alse", "Power transform data? [T]rue or [F]alse", 'T');
        if (power == 'T' || power == 't') {
          settings.powered = true;
          choice = IndexChoice::kPoweredResiduals;
        }
        return;
      }
      case '/':
        writeMessage(ctx.console, " Program Terminating");
        throw UserStop();
      default:
        writeMessage(ctx.console, " Error reading input [R] or [S]. Try again or enter / to exit");
    }
  }
}

void askMean(RunContext& ctx) {
  for (;;) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " How to calculate the mean chronology (/ to stop):");
    writeLine(ctx.console, choiceLine("Non-robust arithmetic mean", " 1 "));
    writeLine(ctx.console, choiceLine("Robust Tukey biweight mean", "<2>"));
    writePrompt(ctx.console, "Robust is default, hit <RET> if you want it", kArrowColumn);
    // Only the first character of the answer field counts, so a blank field selects the biweight
    // default.
    switch (readAnswerField(ctx.console, kAnswerLength)[0]) {
      case '/':
        throw UserStop();
      case '1':
        ctx.state.settings.meanChoice = MeanChoice::kArithmetic;
        return;
      case ' ':
      case '2':
        ctx.state.settings.meanChoice = MeanChoice::kBiweight;
        return;
      default:
        writeMessage(ctx.console, " Mean index choice not admissible");
        // With this profile flag an inadmissible answer ends the run abnormally; otherwise the
        // menu is shown again.
        if (ctx.profile.dialogue.inadmissibleMeanEndsRun) {
          writeAbnormalTermination(ctx.profile, ctx.console);
          throw AbnormalEnd();
        }
    }
  }
}

// Mended: a negative window, which the engine cannot use, is refused like
// the windows 1 to 24 (it used to be accepted and reported).
void askWindow(RunContext& ctx) {
  int& window = ctx.state.settings.rbarWindow;
  for (;;) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " Enter running RBAR window width for variance");
    writeLine(ctx.console, " stabilization. Must be .ge. 25 years and odd.");
    writePrompt(ctx.console, "Default window width is 51 years, 0 to skip", kArrowColumn);
    const IntAnswer answer = readIntAnswer(ctx.console, 51);
    // An answer without a value shows the question again.
    if (!answer.value) continue;
    window = *answer.value;
    if (window == 0) {
      writeMessage(ctx.console, " Running RBAR variance stabilization skipped");
      return;
    }
    // Negative widths fail this test too, so only 0 or widths of 25 and above get past it.
    if (window < 25) {
      writeMessage(ctx.console, " Running RBAR window width must be .ge. 25");
      continue;
    }
    // An even width is raised by one and reported: 50 becomes 51.
    if (window % 2 == 0) {
      ++window;
      writeMessage(ctx.console, " Running RBAR window width increased to make it odd: " + formatI(window, 5));
    }
    return;
  }
}

void askExtraSpline(RunContext& ctx) {
  for (;;) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " Additional spline variance stabilization?");
    writeLine(ctx.console, choiceLine("No additional spline stabilization", " 0 "));
    writeLine(ctx.console, choiceLine("Age-dependent spline stabilization", "<1>"));
    writeLine(ctx.console, choiceLine("Smoothing spline (percent N cutoff)", "<-9"));
    // The last menu line doubles as the prompt.
    writePrompt(ctx.console, choiceLine("Smoothing spline (fixed Yrs cutoff)", ">+9"), kArrowColumn, 1);
    const IntAnswer answer = readIntAnswer(ctx.console, 1);
    if (!answer.value) continue;
    const int v = *answer.value;
    // Accepted values are 0, 1, or a magnitude of 10 or more. For example, -10 and 15 are taken,
    // while 2 to 9 and -9 to -1 bring the menu back without a message.
    if (v == 0 || v == 1 || v >= 10 || v <= -10) {
      ctx.state.settings.extraSpline = v;
      return;
    }
  }
}

void askTolerance(RunContext& ctx) {
  float& tolerance = ctx.state.settings.tolerance;
  for (;;) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " Enter the signal free convergence test");
    writeLine(ctx.console, " based on minimizing the mean absolute");
    writeLine(ctx.console, " differences between the current and");
    writeLine(ctx.console, " preceeding chronologies:   ");
    writeLine(ctx.console, "   Original Orbeck setting   1  0.0005");
    writeLine(ctx.console, "   Current default setting  <2> 0.0001");
    writePrompt(ctx.console, "  **** Roll Your Own ****   3  X.XXXX", kArrowColumn);
    switch (firstChar(readAnswer(ctx.console))) {
      case '/':
        throw UserStop();
      case '1':
        tolerance = 0.0005f;
        return;
      case ' ':
      case '2':
        tolerance = 0.0001f;
        return;
      case '3': {
        writeLine(ctx.console, "");
        writePrompt(ctx.console, "Okay, enter YOUR convergence test", kArrowColumn);
        std::string answer;
        // A bad value brings the whole tolerance menu back, not just this prompt.
        const FreeReadStatus status = readFreeAnswer(ctx.console, tolerance, &answer);
        if (status == FreeReadStatus::kBadValue) continue;
        // "/" ends the program here as at every run-level question.
        const std::size_t start = answer.find_first_not_of(' ');
        // The stop is checked on the first non-blank character of the raw text.
        if (start != std::string::npos && answer[start] == '/') throw UserStop();
        return;
      }
      default:
        // Any other first character shows the menu again without a message.
        continue;
    }
  }
}

// Whether to use the faster convergence criteria: true for y, false for n.
bool askConvergenceCriteria(RunContext& ctx) {
  for (;;) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " Use Vask signal free convergence tweaks?");
    writeLine(ctx.console, " Set each chronology mean to exactly 1.0");
    writeLine(ctx.console, " and use the more robust median absolute");
    writeLine(ctx.console, " differences instead of mean absolute");
    writeLine(ctx.console, " differences for signal free convergence.");
    writePrompt(ctx.console, "Enter <y>/n (default is y for YES, / to exit)", kArrowColumn);
    switch (firstChar(readAnswer(ctx.console))) {
      case '/':
        throw UserStop();
      case ' ':
      case 'y':
      case 'Y':
        return true;
      case 'n':
      case 'N':
        return false;
      default:
        writeMessage(ctx.console, " Answer not entered as y or n");
    }
  }
}

void writeConvergenceCriteriaLines(RunContext& ctx, bool faster) {
  // The first and third lines follow the answer; the middle line is the same in both cases.
  ctx.reportLine(faster ? " Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE"
                        : " ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE");
  ctx.reportLine(" FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.");
  ctx.reportLine(faster ? " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS."
                        : "  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.",
                 false);
}

void writeMeanLine(RunContext& ctx) {
  const MeanChoice mean = ctx.state.settings.meanChoice;
  const char* label = mean == MeanChoice::kArithmetic ? "NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:"
                                                       : "TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:";
  // The mean choice's enum value is printed after the label in a width of 5.
  ctx.reportLine(Line().at(2).text(label).text("  ").i(static_cast<int>(mean), 5).str());
}

void writeExtraSplineLine(RunContext& ctx) {
  const int extra = ctx.state.settings.extraSpline;
  // Value 1 gets its own wording; any other value, 0 included, is printed as a number.
  ctx.reportLine(extra == 1 ? " ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE"
                             : " ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE: " +
                                   formatI(extra, 5));
}

}  // namespace

void indexModeStep(RunContext& ctx) {
  // A reference, so the choice that askIndexMode stores is the one the switch below reads.
  const IndexChoice& choice = ctx.state.carryOver.indexChoice;
  // Asked only while no choice is carried over; later data sets just write the report line for the
  // stored choice.
  if (choice == IndexChoice::kNotAsked) askIndexMode(ctx);
  switch (choice) {
    case IndexChoice::kRatios:
      ctx.reportLine(" TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH");
      break;
    case IndexChoice::kResiduals:
    case IndexChoice::kPoweredResiduals:
      ctx.reportLine(" TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH");
      if (choice == IndexChoice::kPoweredResiduals && ctx.profile.dialogue.reportsPowerChoice) {
        ctx.reportLine(" ADAPTIVE POWER TRANSFORMATIONS APPLIED TO THE TREE-RING DATA", false);
      }
      break;
    // Not reached after askIndexMode, which returns only after storing a choice, or else throws.
    case IndexChoice::kNotAsked:
      break;
  }
}

void runLevelStep(RunContext& ctx) {
  RunSettings& settings = ctx.state.settings;
  CarryOver& carry = ctx.state.carryOver;
  // 0 means no data set has answered yet. A value equal to the current number means the same data
  // set is running this step again, as changeFit does after a fit change.
  const bool ask = carry.runLevelDataSet == 0 || carry.runLevelDataSet == ctx.state.dataSetNumber;

  if (ask) askMean(ctx);
  writeMeanLine(ctx);

  if (ask) askWindow(ctx);
  ctx.reportLine(" RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION: " + formatI(settings.rbarWindow, 5));

  if (ask) {
    // Without a window of 25 or more the question is not asked and no
    // additional stabilization applies.
    if (settings.rbarWindow >= 25) {
      askExtraSpline(ctx);
    } else {
      settings.extraSpline = 0;
    }
    // Saved so that changeFit and askSameWay can put extraSpline back to the value answered here.
    carry.extraSplineReset = settings.extraSpline;
  }
  if (ctx.profile.dialogue.reportsExtraSpline) writeExtraSplineLine(ctx);

  // These three settings are the same for every data set, whatever the answers.
  settings.keepCode = false;
  settings.rescale = true;
  settings.highPass = true;

  if (ask) askTolerance(ctx);

  // The faster criteria, unless the program asks and the answer is n.
  bool faster = true;
  // Without this question, faster stays true. A data set that reuses the settings takes the
  // earlier answer from settings.tweaks.
  if (ctx.profile.dialogue.asksConvergenceCriteria) faster = ask ? askConvergenceCriteria(ctx) : settings.tweaks;
  // One answer sets all three convergence flags together.
  settings.recentre = faster;
  settings.medianTest = faster;
  settings.tweaks = faster;
  writeConvergenceCriteriaLines(ctx, faster);

  // Marks this data set as the one that answered, so later data sets skip the questions and a
  // re-run of this one asks them again.
  if (ask) carry.runLevelDataSet = ctx.state.dataSetNumber;
}

}  // namespace tolv
