/*
 * Runs the console dialogue that picks a data set's detrending curve and reports the choice. The
 * General menu writes the chosen option into the run settings. Choosing RCS switches regional mode
 * on and leads either to the RCS submenu, when a request for other regional options is pending, or
 * to the start questions: regional stiffness, then pith offsets. Depending on the profile,
 * curveFitStep asks those start questions after the report lines rather than from inside the menu.
 * Pith offsets, read in the data file's order, are moved through loadOrder to the places of the
 * series kept now. writeCurveOptionLines builds the report from the same settings.
 */
#include "run/curve_menus.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "fitting/curve_option.h"
#include "series/pithy.h"

namespace tolv {
namespace {

// This is the column where prompts place their answer arrow.
constexpr int kArrowColumn = 50;

void writeLines(Console& console, std::initializer_list<std::string_view> lines) {
  // Each line gets a leading blank, so the text starts in column 2, as in the menu lines.
  for (const std::string_view line : lines) writeLine(console, std::string(" ").append(line));
}

// A menu line: text from column 2, its code at a column.
std::string menuLine(std::string_view text, std::string_view code, int column) {
  return Line().at(2).text(text).at(column).text(code).str();
}

// A question taking any integer, with a default; asked until the answer
// reads; "/" ends the program.
int askAnyInt(Console& console, std::initializer_list<std::string_view> lines, std::string_view prompt,
              std::string_view defaultText) {
  // Only an answer that reads as an integer leaves the loop. The question is shown again
  // otherwise.
  for (;;) {
    writeLine(console, "");
    writeLines(console, lines);
    writePrompt(console, prompt, kArrowColumn);
    const IntAnswer answer = readIntAnswer(console, defaultText);
    if (answer.value) return *answer.value;
  }
}

// The alpha question; from the RCS menu the default is written as "7"
// followed by a blank.
int askAlpha(Console& console, std::string_view defaultText) {
  // An integer outside 0 to 9 brings the range message and then the whole question again.
  for (;;) {
    const int alpha = askAnyInt(console,
                                {"Enter the Friedman tweeter (alpha) 0-9", "An alpha=7 is suggested to begin with.",
                                 "It imparts moderate flexibility to the", "super smoother. Alpha=9 is the stiffest",
                                 "and alpha=0 is the most flexible curve."},
                                "Enter your value, hit <RET> for 7", defaultText);
    if (alpha >= 0 && alpha <= 9) return alpha;
    writeMessage(console, " Friedman tweeter not in admissible range");
  }
}

// Any integer that reads is accepted, and a bare return gives 50.
int askStiffness(Console& console) {
  return askAnyInt(console,
                   {"For the age-dependent spline you must", "enter a starting spline stiffness. For",
                    "detrending individual series, an initial", "value that appears work well is 50 yrs."},
                   "Enter your value, hit <RET> for 50", "50");
}

// Same as askStiffness, but for the regional curve, with a default of 10.
int askRegionalStiffness(Console& console) {
  return askAnyInt(console,
                   {"For using the age-dependent spline with RCS", "enter an initial spline stiffness to smooth",
                    "the mean biologically aged-aligned tree rings.", "A suggested initial value to try is 10 yrs."},
                   "Enter your value, hit <RET> for 10", "10");
}

// The default is "0". An unread answer (empty optional) is unequal to both 0 and 1, so it repeats
// the question like any other value.
bool askNoEndRise(Console& console) {
  for (;;) {
    writeLine(console, "");
    writeLines(console, {"The end of the age-dependent spline will", "increase to follow the ring widths. This",
                         "may reduce the potential for end-effect", "bias in the final chronology, but it may",
                         "also result in the loss of signal due to", "e.g. climate warming. You can force the",
                         "spline to not increase at the end if you", "think you know best. Choose your poison."});
    // "<0>" at column 45 puts its digit in column 46, under the "1" that follows, so bracketed
    // defaults line up with plain codes.
    writeLine(console, menuLine("Allow the spline to incease at the end", "<0>", 45));
    writePrompt(console, menuLine("Force the spline to be non-increasing", "1", 46), kArrowColumn, 1);
    const IntAnswer answer = readIntAnswer(console, "0");
    if (answer.value == 0 || answer.value == 1) return *answer.value == 1;
  }
}

void writeGeneralMenu(Console& console) {
  writeLine(console, "");
  writeLine(console, " General Curve fit options:");
  writeLine(console, "");
  writeLine(console, " Spline percent N filter (variable)  .le.  -10");
  // Two-character codes start at 45 and single digits at 46, so the last digits line up in column
  // 46.
  writeLine(console, menuLine("Friedman variable span smoother", "-5", 45));
  writeLine(console, menuLine("Regional Curve Standardization (RCS)", "-2", 45));
  writeLine(console, menuLine("Raw data average, followed by Opt 6", "0", 46));
  writeLine(console, menuLine("Neg Expon/linear any slope", "1", 46));
  writeLine(console, menuLine("Neg Expon/linear neg slope", "2", 46));
  writeLine(console, menuLine("Linear regression any slope", "3", 46));
  writeLine(console, menuLine("Linear regression neg slope", "4", 46));
  writeLine(console, menuLine("Horizontal line through mean", "6", 46));
  writeLine(console, menuLine("Age-dependent spline smoothing", "<8>", 45));
  writeLine(console, menuLine("Median segment length spline", "9", 46));
  writeLine(console, menuLine("Spline filter in years (fixed .ge. 10)", "10", 45));
  writePrompt(console, "Opt <8> is default, hit <RET> for it", kArrowColumn);
}

// A per-series curve: regional-curve mode ends, and with it a pending
// request for other regional-curve options.
void choosePerSeriesCurve(RunContext& ctx, CurveOption code) {
  // Clearing askrcs means that a later RCS choice leads to the start questions and not the RCS
  // menu.
  RunSettings& settings = ctx.state.settings;
  settings.curveOption = code;
  settings.rcsMode = false;
  ctx.state.askrcs = false;
}

// Regional-curve mode with the regional curve fitted by the age-dependent
// spline until the RCS menu says otherwise.
void enterRegionalMode(RunSettings& settings) {
  // The RCS menu starts its read from regionalCurveOption, so an answer that leaves the code
  // untouched keeps this one.
  settings.curveOption = kCurveRegional;
  settings.rcsMode = true;
  settings.regionalCurveOption = kCurveRegional;
}

// A window of the RCS smoothers: accepted, or the RCS menu again.
bool askSmootherWindow(RunContext& ctx, std::string_view what, bool median) {
  int& window = ctx.state.settings.smoothWindow;
  // Zeroed first, so a read that leaves the window untouched fails the checks below and returns to
  // the RCS menu.
  window = 0;
  // The profile supplies the first letter of the question.
  const std::string first = std::string(1, ctx.profile.dialogue.rcsWindowPromptInitial) + "nter the " +
                            std::string(what) + " window width";
  // Mended: an unreadable answer asks the question again.
  FreeReadStatus status;
  do {
    writeLine(ctx.console, "");
    writeLines(ctx.console, {first,
                             median ? "fixed for all series: a positive odd integer >2"
                                    : "fixed for all series: a positive integer >2",
                             "and less then the shortest series length, or",
                             "percent of series length: a negative integer"});
    writePrompt(ctx.console, "between -1 and -100, inclusive", 45);
    status = readFreeAnswer(ctx.console, window);
  } while (status == FreeReadStatus::kBadValue);
  // Negative windows are percents of the series length. For example, -50 is accepted for both
  // smoothers, while 4 is accepted for lowess but not for median, which needs an odd 5.
  if (window >= -100 && window <= -1) return true;
  return window >= 3 && (!median || window % 2 == 1);
}

void writeRegionalMenu(RunContext& ctx) {
  Console& console = ctx.console;
  writeLine(console, "");
  writeLine(console, " Select RCS curve fit options:");
  writeLine(console, "");
  writeLine(console, "");
  // Each line in its two pieces, from column 3.
  const std::pair<std::string_view, std::string_view> lines[] = {
      {"  -5:  friedman super smoother", "        lower alpha (0-9) gives more local fit"},
      {"  -4:  robust lowess smoother", "         integer percent of series length <Not Yet>"},
      {"  -3:  median smoothing", "               must have odd window length <full length only>"},
      {ctx.profile.dialogue.rcsSplineMenuLine, ""},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve  ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9: cubic smoothing ", "spline         fixed 50 pct variance cutoff"},
      {" <-9: cubic smoothing ", "spline         pct n 50 pct variance cutoff"},
  };
  // Head and tail are written back to back from column 3.
  for (const auto& [head, tail] : lines) writeLine(console, Line().at(3).text(head).text(tail).str());
  writeLine(console, "");
  // This is written without a line end, so the answer is typed on the prompt's line.
  console.write(" enter  option  (x to start over)  ==> ");
}

// The RCS menu until a choice is accepted (true) or "x" (false).
bool regionalMenu(RunContext& ctx) {
  RunSettings& settings = ctx.state.settings;
  for (;;) {
    writeRegionalMenu(ctx);
    // The read starts from the last regional option. An answer of "x" (a bad value) returns false,
    // so the caller starts over.
    int code = settings.regionalCurveOption;
    if (readFreeAnswer(ctx.console, code) == FreeReadStatus::kBadValue) return false;
    switch (code) {
      case -5:
        settings.alpha = static_cast<float>(askAlpha(ctx.console, "7 "));
        // The smoothing window also carries alpha for the super smoother.
        settings.smoothWindow = static_cast<int>(settings.alpha);
        break;
      case -4:
        // A rejected window shows the RCS menu again.
        if (!askSmootherWindow(ctx, "lowess", false)) continue;
        break;
      case -3:
        if (!askSmootherWindow(ctx, "median", true)) continue;
        break;
      case -2:
        settings.stiffness = askRegionalStiffness(ctx.console);
        break;
      // Other codes are stored without further questions.
      default:
        break;
    }
    settings.regionalCurveOption = code;
    return true;
  }
}

const char* curveLabel(CurveOption option, bool noEndRise, bool endRiseInReport) {
  // The two spline ranges are checked before the switch, so any code up to kCurveSplinePercentMax
  // or from kCurveSplineYearsMin gets a spline label. For example, a median segment length of 42
  // used as the option is labelled as a fixed spline in years.
  if (option <= kCurveSplinePercentMax) return "SPLINE PCT N FILTER (VARIABLE) .LE. -10:";
  if (option >= kCurveSplineYearsMin) return "SPLINE FILTER IN YEARS (FIXED) .GE. 10:";
  switch (option) {
    case kCurveSuperSmoother: return "FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:";
    case kCurveRegional: return "REGIONAL CURVE STANDARDIZATION (RCS):";
    case kCurveRawData: return "NO DETRENDING (MEAN OF RAW DATA):";
    case kCurveNegExp: return "NEG EXPON/LINEAR ANY SLOPE:";
    case kCurveNegExpNonRising: return "NEG EXPON/LINEAR NEG SLOPE:";
    case kCurveLine: return "LINEAR REGRESSION ANY SLOPE:";
    case kCurveNonRisingLine: return "LINEAR REGRESSION NEG SLOPE:";
    case kCurveMean: return "HORIZONTAL LINE THROUGH MEAN:";
    case kCurveMedianSegmentSpline: return "MEDIAN SEGMENT LENGTH SPLINE:";
    case kCurveAgeDependentSpline:
      if (!endRiseInReport) return "AGE-DEPENDENT SPLINE SMOOTHING AND START:";
      return noEndRise ? "AGE-DEPENDENT SPLINE WITH NO END INCREASING ALLOWED AND START:"
                       : "AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:";
    // Codes with no label return null. The caller then writes only the heading.
    default: return nullptr;
  }
}

// Offsets read in the order of the data file's series: each series takes
// the offset of its place in the file, also after the series menu has
// dropped some. A count other than the file's series is named.
void placePithOffsets(RunContext& ctx, std::size_t read) {
  BatchRunState& state = ctx.state;
  const auto loaded = static_cast<std::size_t>(state.loadedSeries);
  // For example, 3 offsets read for 5 loaded series leave series 4 and 5 at 0, and 7 offsets read
  // leave the last 2 unused.
  if (read != loaded) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, fmt::format(" Warning: {} pith offsets were read for the {} series of {};", read, loaded,
                                       trimRight(state.dataFileName)));
    writeLine(ctx.console, read < loaded
                               ? fmt::format(" the series from number {} on get the offset 0.", read + 1)
                               : fmt::format(" the offsets after the first {} are not used.", loaded));
  }
  // The kept series keep their order, so a series' place in the file is
  // never before its place now: no offset is overwritten before it is taken.
  const auto count = static_cast<std::size_t>(state.series.count);
  // For example, with loadOrder {0, 2, 4}, place 1 takes the offset from place 2 and place 2 takes
  // the one from place 4.
  for (std::size_t s = 0; s < count; ++s) state.pith[s] = state.pith[static_cast<std::size_t>(state.loadOrder[s])];
  // Places past the kept series are zeroed, so offsets from dropped series do not linger.
  std::fill(state.pith.begin() + static_cast<std::ptrdiff_t>(count), state.pith.end(), 0);
}

// The questions that start regional-curve standardization: the stiffness
// of the regional curve's spline, then the pith offsets. Mended: a yes at
// the pith-offset question was taken and ignored; the offsets are now read.
void askRegionalStart(RunContext& ctx) {
  RunSettings& settings = ctx.state.settings;
  // The regional stiffness is asked before the pith-offset question.
  settings.stiffness = askRegionalStiffness(ctx.console);
  // Places the file does not fill have no offset: not one of an earlier answer.
  std::fill(ctx.state.pith.begin(), ctx.state.pith.end(), 0);
  // pithFlag records whether any offsets were read. Only then are they placed.
  const std::optional<std::size_t> read = pithy(ctx.console, ctx.state.pith, true, ctx.state.dataFileName);
  settings.pithFlag = read.has_value();
  if (read) placePithOffsets(ctx, *read);
}

// The General menu. Returns true when RCS was chosen without a pending
// request and `regionalStartHere` is false: its start questions are then
// the caller's to ask.
bool runGeneralMenu(RunContext& ctx, bool regionalStartHere) {
  RunSettings& settings = ctx.state.settings;
  Console& console = ctx.console;
  for (;;) {
    writeGeneralMenu(console);
    // A bare return gives 8. An unreadable answer redraws the menu.
    const IntAnswer answer = readIntAnswer(console, 8);
    if (!answer.value) continue;
    const CurveOption code = *answer.value;
    switch (code) {
      case kCurveSuperSmoother:
        settings.alpha = static_cast<float>(askAlpha(console, "7"));
        choosePerSeriesCurve(ctx, code);
        return false;
      case kCurveAgeDependentSpline:
        settings.stiffness = askStiffness(console);
        settings.noEndRise = askNoEndRise(console);
        choosePerSeriesCurve(ctx, code);
        return false;
      case kCurveMedianSegmentSpline: {
        const SegmentStatistics& segments = ctx.state.segments;
        // The median itself becomes the curve option, so it must reach the fixed-spline range. The
        // series-count guard keeps an empty set's median from being used.
        if (segments.seriesCount > 0 && segments.median() >= kCurveSplineYearsMin) {
          choosePerSeriesCurve(ctx, segments.median());
          return false;
        }
        writeLine(console, "");
        writeLine(console, " The median segment length," + formatI(segments.median(), 5) +
                               " years, is below 10: a spline of it is not offered.");
        writeLine(console, " Please choose another curve fit option.");
        continue;
      }
      case kCurveRegional:
        enterRegionalMode(settings);
        // With a pending request, "x" in the RCS menu returns here to the General menu.
        if (ctx.state.askrcs) {
          if (regionalMenu(ctx)) return false;
          continue;
        }
        // Returning true hands the start questions to the caller, which asks them after the report
        // lines.
        if (!regionalStartHere) return true;
        askRegionalStart(ctx);
        return false;
      default:
        choosePerSeriesCurve(ctx, code);
        return false;
    }
  }
}

}  // namespace

// Here the start questions are asked inside the menu, so the return value is not needed.
void generalCurveMenu(RunContext& ctx) { runGeneralMenu(ctx, true); }

void writeCurveOptionLines(RunContext& ctx) {
  const RunSettings& settings = ctx.state.settings;
  const RunDialogueProfile& dialogue = ctx.profile.dialogue;
  ctx.reportLine(Line().at(2).text(dialogue.curveReportHeading).str());
  // The heading is always written, followed by a labelled line only for codes curveLabel names.
  const char* label = curveLabel(settings.curveOption, settings.noEndRise, dialogue.endRiseInCurveReport);
  if (label == nullptr) return;
  Line line;
  line.at(2).text(label).text("  OPT").i(settings.curveOption, 5);
  // Alpha, or the stiffness of the age-dependent spline, follows the option number in a field of
  // 5.
  if (settings.curveOption == kCurveSuperSmoother) line.i(static_cast<int>(settings.alpha), 5);
  if (settings.curveOption == kCurveAgeDependentSpline) {
    line.i(settings.stiffness, 5);
    if (dialogue.endRiseInCurveReport) line.text(" YEARS");
  }
  ctx.reportLine(line.str(), false);
}

void curveFitStep(RunContext& ctx) {
  const bool regionalStartAfterLines = ctx.profile.dialogue.curveLinesBeforeRegionalQuestions;
  CarryOver& carryOver = ctx.state.carryOver;
  bool regionalStartOwed = false;
  // When the data set runs the same way as the previous one, the menu is skipped and the carried
  // settings are reported and used. Start questions are owed only when the profile puts the report
  // lines first.
  if (!carryOver.sameWay) regionalStartOwed = runGeneralMenu(ctx, !regionalStartAfterLines);
  writeCurveOptionLines(ctx);
  if (regionalStartOwed) askRegionalStart(ctx);
  // The warning is given only when RCS runs the same way after a data set that read offsets, since
  // no pith question is asked then.
  if (carryOver.sameWay && carryOver.previousPithOffsets && ctx.state.settings.rcsMode) {
    writeLine(ctx.console, "");
    writeLine(ctx.console, " Pith offsets were read for the previous data set only: this data set runs");
    writeLine(ctx.console, " without pith offsets (the biological age of a ring is its ring number).");
  }
  // The flag is cleared at each curve step, so it only speaks for what happened since the last
  // one.
  carryOver.previousPithOffsets = false;
}

RegionalMenuOutcome regionalCurveRequest(RunContext& ctx) {
  enterRegionalMode(ctx.state.settings);
  // If the RCS menu is left with "x", the full General menu follows, asking any start questions
  // itself.
  if (regionalMenu(ctx)) return RegionalMenuOutcome::kRegionalFitChosen;
  generalCurveMenu(ctx);
  return RegionalMenuOutcome::kGeneralMenuShown;
}

}  // namespace tolv
