/*
 * Tests of the curve-fit dialogue, curveFitStep and regionalCurveRequest, driven by scripted
 * answers. Each test builds a DialogueRun, queues the user's answers on its console, takes a
 * RunContext from it and runs one step. The step writes through that context into run.state, so
 * the tests read the chosen codes, windows, stiffness and pith offsets from run.state.settings and
 * run.state.pith afterwards. The console output and the report text are checked whole or by
 * search. Counting a menu's title line tells how many times that menu was shown.
 */
#include "run/curve_menus.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/dialogue_fixture.h"

namespace tolv {
namespace {

using testing::countOf;
using testing::DialogueRun;

// Exact text of the general menu, ending at its prompt with no newline, so the next prompt follows
// it directly in the expected console output.
const std::string kGeneralMenu =
    "\n General Curve fit options:\n"
    "\n"
    " Spline percent N filter (variable)  .le.  -10\n"
    " Friedman variable span smoother            -5\n"
    " Regional Curve Standardization (RCS)       -2\n"
    " Raw data average, followed by Opt 6         0\n"
    " Neg Expon/linear any slope                  1\n"
    " Neg Expon/linear neg slope                  2\n"
    " Linear regression any slope                 3\n"
    " Linear regression neg slope                 4\n"
    " Horizontal line through mean                6\n"
    " Age-dependent spline smoothing             <8>\n"
    " Median segment length spline                9\n"
    " Spline filter in years (fixed .ge. 10)     10\n"
    " Opt <8> is default, hit <RET> for it            ==> ";

// Report heading written before the chosen curve's line; the single-file profile uses a different
// heading (see SingleProgramTexts).
const std::string kHeading = "\n CURVE FIT OPTION AT THE BEGINNING:\n";

// Callers ignore the returned context: what matters is what curveFitStep leaves in run.state and
// in run's console and report.
RunContext chooseCurve(DialogueRun& run, std::initializer_list<std::string> answers) {
  run.answer(answers);
  RunContext ctx = run.context();
  curveFitStep(ctx);
  return ctx;
}

// Three blank answers take three defaults in turn: option 8 at the menu, stiffness 50, then 0 at
// the end-rise question, which leaves noEndRise false.
TEST(CurveMenus, EmptyAnswersChooseTheAgeDependentSplineOfFiftyYears) {
  DialogueRun run("curve-defaults");
  chooseCurve(run, {"", "", ""});
  EXPECT_EQ(run.console.output(),
            kGeneralMenu +
                "\n For the age-dependent spline you must\n"
                " enter a starting spline stiffness. For\n"
                " detrending individual series, an initial\n"
                " value that appears work well is 50 yrs.\n"
                " Enter your value, hit <RET> for 50              ==> "
                "\n The end of the age-dependent spline will\n"
                " increase to follow the ring widths. This\n"
                " may reduce the potential for end-effect\n"
                " bias in the final chronology, but it may\n"
                " also result in the loss of signal due to\n"
                " e.g. climate warming. You can force the\n"
                " spline to not increase at the end if you\n"
                " think you know best. Choose your poison.\n"
                " Allow the spline to incease at the end     <0>\n"
                " Force the spline to be non-increasing       1   ==> ");
  // The report line carries both the option code and the stiffness, so a wrong default shows up
  // here as well as in the settings.
  EXPECT_EQ(run.reportText(),
            kHeading + " AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:  OPT    8   50 YEARS\n");
  const RunSettings& s = run.state.settings;
  EXPECT_EQ(s.curveOption, 8);
  EXPECT_EQ(s.stiffness, 50);
  EXPECT_FALSE(s.noEndRise);
  EXPECT_FALSE(s.rcsMode);
}

// Each case lists the answers in order, the median segment length to plant, the curve code
// expected, the report line, a console message to find and how many times the general menu
// appears.
TEST(CurveMenus, GeneralMenuChoicesAndTheirReportLines) {
  struct Case {
    std::vector<std::string> answers;
    int median;  // of the segment lengths
    int option;
    const char* line;  // after the heading; "" for none
    const char* message;
    std::size_t menus;
  } cases[] = {
      {{"-5", "12", "0"}, 80, -5, " FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    0\n",
       "==> \n Friedman tweeter not in admissible range\n", 1},
      {{"-5", ""}, 80, -5, " FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    7\n", "", 1},
      // Codes the menu does not list are taken as typed.
      {{"5"}, 80, 5, "", "", 1},
      {{"9"}, 87, 87, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   87\n", "", 1},
      // Mended: a median below 10 would have become curve code 6 or 8.
      {{"9", "6"}, 6, 6, " HORIZONTAL LINE THROUGH MEAN:  OPT    6\n",
       "==> \n The median segment length,    6 years, is below 10: a spline of it is not offered.\n"
       " Please choose another curve fit option.\n",
       2},
      {{"abc", "0"}, 80, 0, " NO DETRENDING (MEAN OF RAW DATA):  OPT    0\n", "", 2},
      {{"-15"}, 80, -15, " SPLINE PCT N FILTER (VARIABLE) .LE. -10:  OPT  -15\n", "", 1},
      {{"30"}, 80, 30, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   30\n", "", 1},
      {{"1"}, 80, 1, " NEG EXPON/LINEAR ANY SLOPE:  OPT    1\n", "", 1},
      {{"2"}, 80, 2, " NEG EXPON/LINEAR NEG SLOPE:  OPT    2\n", "", 1},
      {{"3"}, 80, 3, " LINEAR REGRESSION ANY SLOPE:  OPT    3\n", "", 1},
      {{"4"}, 80, 4, " LINEAR REGRESSION NEG SLOPE:  OPT    4\n", "", 1},
      // An end-rise answer other than 0 or 1 asks again.
      {{"8", "30", "2", "1"}, 80, 8,
       " AGE-DEPENDENT SPLINE WITH NO END INCREASING ALLOWED AND START:  OPT    8   30 YEARS\n", "", 1},
  };
  // Every case gets its own DialogueRun, so no settings or queued answers carry over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DialogueRun run("curve-general");
    run.state.segments.seriesCount = 4;
    // Only values[2] varies: option 9 turns median 87 into code 87, while median 6 is refused and
    // the menu is asked again.
    run.state.segments.values[2] = c.median;
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    curveFitStep(ctx);
    EXPECT_EQ(run.state.settings.curveOption, c.option);
    EXPECT_EQ(run.reportText(), kHeading + c.line);
    // An empty message is found at position 0 of any string, so cases with no message pass this
    // check trivially.
    EXPECT_NE(run.console.output().find(c.message), std::string::npos);
    EXPECT_EQ(countOf(run.console.output(), " General Curve fit options:"), c.menus);
    // Zero answers left proves that the step read every queued answer; a step that stopped early
    // would leave some behind.
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
  // A "/" at the first menu ends the dialogue by throwing UserStop rather than returning a choice.
  DialogueRun stop("curve-stop");
  stop.answer({"/"});
  RunContext ctx = stop.context();
  EXPECT_THROW(curveFitStep(ctx), UserStop);
}

TEST(CurveMenus, RegionalCurveChoiceAsksStiffnessAndPithOffsets) {
  DialogueRun run("curve-rcs");
  run.state.pith[3] = 17;  // left over: the no-file path clears every offset
  // Answers: -2 for RCS, blank for stiffness 10, then F so that no pith-offset file is read.
  chooseCurve(run, {"-2", "", "F"});
  const std::string& out = run.console.output();
  EXPECT_NE(out.find("==> \n For using the age-dependent spline with RCS\n"
                     " enter an initial spline stiffness to smooth\n"
                     " the mean biologically aged-aligned tree rings.\n"
                     " A suggested initial value to try is 10 yrs.\n"
                     " Enter your value, hit <RET> for 10              ==> "
                     "\n Use a pith offset file? [T]rue or <[F]>alse     ==> "),
            std::string::npos);
  const RunSettings& s = run.state.settings;
  EXPECT_TRUE(s.rcsMode);
  EXPECT_EQ(s.curveOption, -2);
  EXPECT_EQ(s.regionalCurveOption, -2);
  EXPECT_EQ(s.stiffness, 10);
  EXPECT_FALSE(s.pithFlag);
  // The planted 17 is gone: refusing the file sets every offset to 0, not just those of the kept
  // series.
  for (const int p : run.state.pith) EXPECT_EQ(p, 0);
  EXPECT_EQ(run.reportText(), kHeading + " REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n");
}

// Mended: a T at the pith-offset question was taken and ignored. The
// offsets are read in the data file's order and each series takes its
// own, also when the series menu has dropped series before it; a second
// reading (a different fit of the data set) leaves nothing of the first.
TEST(CurveMenus, PithOffsetsAreReadForTheSeriesOfTheDataFile) {
  DialogueRun run("curve-rcs-pith");
  // Four series of 30 years from 1900, loaded as A, B, C, D in that order.
  for (const char* id : {"A", "B", "C", "D"}) testing::addSeries(run.state.series, id, 1900, 30);
  run.state.noteLoad();
  // The series menu kept B and D.
  run.state.loadOrder[0] = 1;
  run.state.loadOrder[1] = 3;
  run.state.series.count = 2;
  // four.txt gives one offset per file series in file order; B takes 20 and D takes 40, not the
  // first two lines.
  run.dir.write("four.txt", "  10\n  20\n  30\n  40\n");
  run.dir.write("two.txt", "   5\n   6\n");
  chooseCurve(run, {"-2", "", "T", "four.txt", "1", "0"});
  EXPECT_TRUE(run.state.settings.pithFlag);
  EXPECT_EQ(run.state.pith[0], 20);
  EXPECT_EQ(run.state.pith[1], 40);
  EXPECT_EQ(run.state.pith[2], 0);
  EXPECT_EQ(run.state.pith[3], 0);
  // The second reading starts from zeroed offsets: two.txt has only two offsets, so B (second in
  // the file) gets 6 and D (fourth) gets 0.
  chooseCurve(run, {"-2", "", "T", "two.txt", "1", "0"});
  EXPECT_EQ(run.state.pith[0], 6);
  EXPECT_EQ(run.state.pith[1], 0) << "the file has no offset for the fourth series";
  EXPECT_NE(run.console.output().find("\n Warning: 2 pith offsets were read for the 4 series of site.rwl;\n"
                                      " the series from number 3 on get the offset 0.\n"),
            std::string::npos);
}

// Mended: regional-curve mode used to stay on once chosen, so a later
// per-series choice reached the engine as a regional-curve code.
TEST(CurveMenus, PerSeriesChoiceAfterRegionalCurveEndsRegionalMode) {
  DialogueRun run("curve-rcs-off");
  chooseCurve(run, {"-2", "", ""});
  ASSERT_TRUE(run.state.settings.rcsMode);
  chooseCurve(run, {"6"});  // a later data set, or a different fit
  EXPECT_FALSE(run.state.settings.rcsMode);
  EXPECT_EQ(run.state.settings.curveOption, 6);
  // The report holds both steps' lines, so the test searches for the second heading and line
  // instead of comparing the whole text.
  EXPECT_NE(run.reportText().find(kHeading + " HORIZONTAL LINE THROUGH MEAN:  OPT    6\n"), std::string::npos);
}

// Exact text of the RCS menu up to its prompt; letter x in it returns to the general menu.
const std::string kRegionalMenu =
    "\n Select RCS curve fit options:\n"
    "\n"
    "\n"
    "    -5:  friedman super smoother        lower alpha (0-9) gives more local fit\n"
    "    -4:  robust lowess smoother         integer percent of series length <Not Yet>\n"
    "    -3:  median smoothing               must have odd window length <full length only>\n"
    "    -2:  age-dependent spline smoothing\n"
    "     1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "     2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "     3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)\n"
    "     4:  linear regression (any slope)  f(i) = +/-c*t(i) + d\n"
    "     5:  linear regression (neg slope)  f(i) = -c*t(i) + d   \n"
    "     6:  horizontal line through mean   f(i) = mean(y(i)) = d\n"
    "     7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "     8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "    >9: cubic smoothing spline         fixed 50 pct variance cutoff\n"
    "   <-9: cubic smoothing spline         pct n 50 pct variance cutoff\n"
    "\n enter  option  (x to start over)  ==> ";

TEST(CurveMenus, RegionalRequestShowsTheRcsMenu) {
  DialogueRun run("rcs-menu");
  // A pending askrcs makes regionalCurveRequest show the RCS menu instead of the general one.
  run.state.askrcs = 1;
  run.answer({"7"});
  RunContext ctx = run.context();
  EXPECT_EQ(regionalCurveRequest(ctx), RegionalMenuOutcome::kRegionalFitChosen);
  EXPECT_EQ(run.console.output(), kRegionalMenu);
  EXPECT_TRUE(run.state.settings.rcsMode);
  EXPECT_EQ(run.state.settings.regionalCurveOption, 7);
  // Choosing code 7 here sets rcsMode and the regional code, but writes nothing to the report.
  EXPECT_EQ(run.reportText(), "");  // no report line and no pith offsets after this menu
}

TEST(CurveMenus, RcsMenuWindowsAndAlpha) {
  // Each case gives the answers, the regional code and window expected, the alpha, and how many
  // times the RCS menu appeared.
  struct Case {
    std::vector<std::string> answers;
    int code;
    int window;
    float alpha;
    std::size_t menus;
  } cases[] = {
      // Lowess: 2 is refused (menu again); an unreadable answer asks the
      // window again (mended); -50 is a percentage.
      {{"-4", "2", "-4", "abc", "-50"}, -4, -50, 7.0f, 2},
      {{"-4", "-101", "-4", "3"}, -4, 3, 7.0f, 2},
      // Median: even windows are refused.
      {{"-3", "4", "-3", "5"}, -3, 5, 7.0f, 2},
      // The RCS alpha's default is "7" and a blank: " 5" reads as 7.
      {{"-5", " 5"}, -5, 7, 7.0f, 1},
      {{"-5", "3"}, -5, 3, 3.0f, 1},
  };
  // Alpha is checked in every case; those that never reach the Friedman choice must keep 7.
  for (const Case& c : cases) {
    DialogueRun run("rcs-windows");
    run.state.askrcs = 1;
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    EXPECT_EQ(regionalCurveRequest(ctx), RegionalMenuOutcome::kRegionalFitChosen);
    EXPECT_EQ(run.state.settings.regionalCurveOption, c.code);
    EXPECT_EQ(run.state.settings.smoothWindow, c.window);
    EXPECT_FLOAT_EQ(run.state.settings.alpha, c.alpha);
    EXPECT_EQ(countOf(run.console.output(), " Select RCS curve fit options:"), c.menus);
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
  // Separate run that checks the wording of the lowess window prompt, which the cases above only
  // count menus for.
  DialogueRun run("rcs-lowess-text");
  run.state.askrcs = 1;
  run.answer({"-4", "5"});
  RunContext ctx = run.context();
  regionalCurveRequest(ctx);
  EXPECT_NE(run.console.output().find("==> \n Enter the lowess window width\n"
                                      " fixed for all series: a positive integer >2\n"
                                      " and less then the shortest series length, or\n"
                                      " percent of series length: a negative integer\n"
                                      " between -1 and -100, inclusive             ==> "),
            std::string::npos);
}

TEST(CurveMenus, StartingOverLeadsToTheGeneralMenu) {
  // x, then RCS again (the request is pending: the RCS menu again), x, then
  // a per-series curve, which ends regional-curve mode and the request.
  DialogueRun run("rcs-start-over");
  run.state.askrcs = 1;
  // Trace: x leaves to the general menu, -2 there reopens the RCS menu, x leaves again, 8 picks
  // the age-dependent spline and two blanks take its stiffness and end-rise defaults.
  run.answer({"x", "-2", "x", "8", "", ""});
  RunContext ctx = run.context();
  EXPECT_EQ(regionalCurveRequest(ctx), RegionalMenuOutcome::kGeneralMenuShown);
  EXPECT_EQ(countOf(run.console.output(), " Select RCS curve fit options:"), 2u);
  EXPECT_EQ(countOf(run.console.output(), " General Curve fit options:"), 2u);
  EXPECT_EQ(countOf(run.console.output(), "Use a pith offset file?"), 0u);
  EXPECT_FALSE(run.state.settings.rcsMode);
  EXPECT_EQ(run.state.settings.curveOption, 8);
  // A per-series choice clears the pending request, so the next data set does not open the RCS
  // menu again.
  EXPECT_EQ(run.state.askrcs, 0);

  DialogueRun again("rcs-again");
  again.state.askrcs = 1;
  // Same path, but the second RCS menu gets -2 and a stiffness of 25: the outcome still reports
  // the general menu, yet regional mode is on.
  again.answer({"x", "-2", "-2", "25"});
  RunContext againCtx = again.context();
  EXPECT_EQ(regionalCurveRequest(againCtx), RegionalMenuOutcome::kGeneralMenuShown);
  EXPECT_TRUE(again.state.settings.rcsMode);
  EXPECT_EQ(again.state.settings.regionalCurveOption, -2);
  EXPECT_EQ(again.state.settings.stiffness, 25);
}

TEST(CurveMenus, SameWayKeepsTheChoiceWithoutTheMenu) {
  DialogueRun run("curve-same-way");
  run.state.settings.curveOption = -5;
  run.state.settings.alpha = 4.0f;
  // With sameWay set the step asks nothing and reports the settings already held, here option -5
  // with alpha 4.
  run.state.carryOver.sameWay = true;
  RunContext ctx = run.context();
  curveFitStep(ctx);
  EXPECT_EQ(run.console.output(), "");
  EXPECT_EQ(run.reportText(), kHeading + " FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    4\n");
}

TEST(CurveMenus, SingleProgramTexts) {
  DialogueRun run("curve-single", singleProfile());
  // The single-file profile's report has its own heading and shows the stiffness with no YEARS
  // suffix and no end-rise wording.
  chooseCurve(run, {"8", "", "1"});
  EXPECT_EQ(run.reportText(), "\n CURVE FIT OPTION:\n AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n");

  DialogueRun rcs("rcs-single", singleProfile());
  rcs.state.askrcs = 1;
  rcs.answer({"-3", "5"});
  RunContext ctx = rcs.context();
  regionalCurveRequest(ctx);
  const std::string& out = rcs.console.output();
  // The single profile's RCS menu capitalizes the spline entry, and its median window prompt
  // starts lower-case.
  EXPECT_NE(out.find("\n    -2:  Age-dependent spline smoothing\n"), std::string::npos);
  EXPECT_NE(out.find("==> \n enter the median window width\n fixed for all series: a positive odd integer >2\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tolv
