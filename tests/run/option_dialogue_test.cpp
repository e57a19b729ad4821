/*
 * Tests the two steps of the option dialogue, indexModeStep and runLevelStep, by queueing scripted
 * answers on a DialogueRun's console and then checking three things: the prompts written, the
 * report file's lines, and the RunSettings and carry-over record left in the run state. Answers
 * are consumed in question order: index mode, power transform, mean, window, stabilization,
 * tolerance, and in the single-file program a convergence-criteria question. Most tests end by
 * checking that no answer is left, so the number of answers queued must equal the number of
 * questions asked. The batch and single-file profiles are compared where their dialogues differ,
 * and a "/" answer ends a step with UserStop.
 */
#include "run/option_dialogue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/dialogue_fixture.h"

namespace tolv {
namespace {

using testing::countOf;
using testing::DialogueRun;

// Runs both steps in the order the program asks them: first the index mode and power questions,
// then the run-level questions (mean, window, stabilization, tolerance).
void runBoth(DialogueRun& run) {
  RunContext ctx = run.context();
  indexModeStep(ctx);
  runLevelStep(ctx);
}

// The report lines written by six empty answers under the batch profile, one block per question in
// asking order. The trailing convergence lines are written without a question, because the batch
// program always uses those criteria.
const std::string kDefaultReport =
    "\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n"
    " ADAPTIVE POWER TRANSFORMATIONS APPLIED TO THE TREE-RING DATA\n"
    "\n TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
    "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"
    "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE\n"
    "\n Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
    "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
    " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";

// Six empty answers fill the six batch questions, each taking the default shown in angle brackets.
// The expected console text holds only the prompts, each ending in "==> ", with no answers echoed.
TEST(OptionDialogue, EmptyAnswersGiveTheDefaultsWithTheirQuestionsAndReportLines) {
  DialogueRun run("options-defaults");
  run.answer({"", "", "", "", "", ""});
  runBoth(run);
  EXPECT_EQ(run.console.output(),
            "\n Compute Indices by [R]atios or residual<[S]>    ==> "
            "\n Power transform data? <[T]>rue or [F]alse       ==> "
            "\n How to calculate the mean chronology (/ to stop):\n"
            " Non-robust arithmetic mean            1 \n"
            " Robust Tukey biweight mean           <2>\n"
            " Robust is default, hit <RET> if you want it     ==> "
            "\n Enter running RBAR window width for variance\n"
            " stabilization. Must be .ge. 25 years and odd.\n"
            " Default window width is 51 years, 0 to skip     ==> "
            "\n Additional spline variance stabilization?\n"
            " No additional spline stabilization    0 \n"
            " Age-dependent spline stabilization   <1>\n"
            " Smoothing spline (percent N cutoff)  <-9\n"
            " Smoothing spline (fixed Yrs cutoff)  >+9        ==> "
            "\n Enter the signal free convergence test\n"
            " based on minimizing the mean absolute\n"
            " differences between the current and\n"
            " preceeding chronologies:   \n"
            "   Original Orbeck setting   1  0.0005\n"
            "   Current default setting  <2> 0.0001\n"
            "   **** Roll Your Own ****   3  X.XXXX           ==> ");
  EXPECT_EQ(run.reportText(), kDefaultReport);
  const RunSettings& s = run.state.settings;
  EXPECT_EQ(s.indexMode, IndexMode::kResiduals);
  EXPECT_TRUE(s.powered);
  EXPECT_EQ(s.meanChoice, MeanChoice::kBiweight);
  EXPECT_EQ(s.rbarWindow, 51);
  EXPECT_EQ(s.extraSpline, 1);
  EXPECT_FLOAT_EQ(s.tolerance, 0.0001f);
  EXPECT_FALSE(s.keepCode);
  // Flags that no question sets still come out this way under the defaults.
  EXPECT_TRUE(s.rescale && s.highPass && s.recentre && s.medianTest && s.tweaks);
  // The carry-over record keeps the combined index choice, and the data set number at which the
  // run-level questions were answered; DialogueRun starts at data set 1.
  EXPECT_EQ(run.state.carryOver.indexChoice, IndexChoice::kPoweredResiduals);
  EXPECT_EQ(run.state.carryOver.runLevelDataSet, 1);
}

// In these cases an unreadable answer writes one error line and asks again. Ratios take no power
// question, which is why {"x", "r"} leaves no answer unconsumed.
TEST(OptionDialogue, IndexModeAnswers) {
  struct Case {
    const ProgramProfile* profile;
    std::vector<std::string> answers;
    IndexMode mode;
    bool powered;
    // Number of times the "Error reading input" line must appear for the case.
    std::size_t errors;  // "Error reading input" lines
    const char* report;
  } cases[] = {
      {&batchProfile(), {"x", "r"}, IndexMode::kRatios, false, 1,
       "\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"},
      {&batchProfile(), {"S", "f"}, IndexMode::kResiduals, false, 0,
       "\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n"},
      // The single-file program offers no defaults and names no power line.
      {&singleProfile(), {"", "s", ""}, IndexMode::kResiduals, false, 1,
       "\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n"},
      {&singleProfile(), {"s", "t"}, IndexMode::kResiduals, true, 0,
       "\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n"},
  };
  // Each case starts a fresh run and checks that every queued answer was consumed.
  for (const Case& c : cases) {
    DialogueRun run("options-index", *c.profile);
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    indexModeStep(ctx);
    EXPECT_EQ(run.state.settings.indexMode, c.mode);
    EXPECT_EQ(run.state.settings.powered, c.powered);
    EXPECT_EQ(countOf(run.console.output(), "\n Error reading input [R] or [S]. Try again or enter / to exit\n"),
              c.errors);
    EXPECT_EQ(run.reportText(), c.report);
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }

  // A "/" at the first question throws UserStop, and the console then ends with the termination
  // line written right after the prompt.
  DialogueRun stop("options-index-stop");
  stop.answer({"/"});
  RunContext ctx = stop.context();
  EXPECT_THROW(indexModeStep(ctx), UserStop);
  const std::string ending = "==> \n Program Terminating\n";
  EXPECT_EQ(stop.console.output().substr(stop.console.output().size() - ending.size()), ending);
}

// Traces: "50" is raised to 51 with a message; "24" is refused and "25" taken; "-7" is refused and
// "" takes 51; "abc" asks again and "0" skips stabilization; " 31" gives 511.
TEST(OptionDialogue, WindowAndStabilizationAnswers) {
  struct Case {
    std::vector<std::string> answers;  // window (and stabilization) answers
    int window;
    int extra;
    const char* message;  // a console text that must appear
    // Number of times the window question must be asked in the case.
    std::size_t windowQuestions;
  } cases[] = {
      {{"50", ""}, 51, 1, "==> \n Running RBAR window width increased to make it odd:    51\n", 1},
      {{"24", "25", "5", "-5", "0"}, 25, 0, "==> \n Running RBAR window width must be .ge. 25\n", 2},
      // Mended: a negative window is refused like 1 to 24.
      {{"-7", "", "10"}, 51, 10, "==> \n Running RBAR window width must be .ge. 25\n", 2},
      {{"abc", "0"}, 0, 0, "==> \n Running RBAR variance stabilization skipped\n", 2},
      // A leading blank takes the default's digits over the first two places.
      {{" 31", "-10"}, 511, -10, "", 1},
  };
  for (const Case& c : cases) {
    DialogueRun run("options-window");
    // indexModeStep is not run in these cases, so the carry-over index choice is set directly
    // before runLevelStep.
    run.state.carryOver.indexChoice = IndexChoice::kRatios;
    // The mean question comes first; the case's window and stabilization answers follow, and the
    // tolerance answer comes last.
    run.answer({""});  // mean
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    run.answer({""});  // tolerance
    RunContext ctx = run.context();
    runLevelStep(ctx);
    EXPECT_EQ(run.state.settings.rbarWindow, c.window);
    EXPECT_EQ(run.state.settings.extraSpline, c.extra);
    // The carry-over copy of the stabilization choice must match the setting in every case.
    EXPECT_EQ(run.state.carryOver.extraSplineReset, c.extra);
    const std::string& out = run.console.output();
    EXPECT_NE(out.find(c.message), std::string::npos) << c.message;
    EXPECT_EQ(countOf(out, " Enter running RBAR window width for variance"), c.windowQuestions);
    // The stabilization question is asked only when the accepted window is 25 or more, so a window
    // of 0 leaves it out.
    EXPECT_EQ(countOf(out, " Additional spline variance stabilization?") > 0, c.window >= 25);
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
  // Without a window the stabilization line shows 0.
  DialogueRun run("options-nowindow");
  // Mean, window 0 and tolerance: with no window there is no stabilization question, so three
  // answers fill the dialogue.
  run.answer({"", "0", ""});
  RunContext ctx = run.context();
  runLevelStep(ctx);
  EXPECT_NE(run.reportText().find("\n\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:     0\n"
                                  "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE:     0\n"),
            std::string::npos);
}

// Choices 1 and 2 take the menu's fixed values (0.0005 and 0.0001); choice 3 reads one more value
// as the tolerance.
TEST(OptionDialogue, ToleranceAnswers) {
  struct Case {
    std::vector<std::string> answers;
    float tolerance;
    std::size_t questions;
  } cases[] = {
      {{"1"}, 0.0005f, 1},
      {{"2"}, 0.0001f, 1},
      {{"3", "0.002"}, 0.002f, 1},
      // An unreadable own value goes back to the whole question; so does
      // any other answer.
      {{"3", "abc", "x", "1"}, 0.0005f, 3},
  };
  for (const Case& c : cases) {
    DialogueRun run("options-tolerance");
    // The default mean and a window of 0 skip stabilization, so the case's answers go straight to
    // the tolerance question.
    run.answer({"", "0"});
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    runLevelStep(ctx);
    EXPECT_FLOAT_EQ(run.state.settings.tolerance, c.tolerance);
    EXPECT_EQ(countOf(run.console.output(), " Enter the signal free convergence test"), c.questions);
  }
  // A stop at the own-value prompt is recognised with or without a leading blank.
  for (const char* slash : {"/", " /"}) {
    DialogueRun run("options-tolerance-stop");
    run.answer({"", "0", "3", slash});
    RunContext ctx = run.context();
    EXPECT_THROW(runLevelStep(ctx), UserStop) << slash;
  }
}

// The batch program ends abnormally on mean choice 3 and writes its program name in the
// termination lines. The single-file program reports the refusal once and asks the mean question
// again.
TEST(OptionDialogue, InadmissibleMeanEndsTheBatchRunAndIsAskedAgainInTheSingleProgram) {
  DialogueRun batch("options-mean");
  batch.answer({"3"});
  RunContext ctx = batch.context();
  EXPECT_THROW(runLevelStep(ctx), AbnormalEnd);
  EXPECT_NE(batch.console.output().find("==> \n Mean index choice not admissible\n"
                                        "\n Abnormal termination of program Tolvenard_ TolvenardsBatch\n"
                                        "\n Hit RETURN to Quit"),
            std::string::npos);

  DialogueRun single("options-mean-single", singleProfile());
  single.answer({"3", "1", "", "", "", ""});
  RunContext singleCtx = single.context();
  runLevelStep(singleCtx);
  EXPECT_EQ(single.state.settings.meanChoice, MeanChoice::kArithmetic);
  EXPECT_EQ(countOf(single.console.output(), " Mean index choice not admissible"), 1u);
  const std::string report = single.reportText();
  // The second mean answer, 1, is the one named in the report.
  EXPECT_NE(report.find("\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"), std::string::npos);
  EXPECT_EQ(report.find("ADDITIONAL SPLINE"), std::string::npos);  // no such line in that program
}

// The single-file program asks, after the tolerance, whether to use the
// faster convergence criteria; the batch program always uses them.
TEST(OptionDialogue, ConvergenceCriteriaQuestionOfTheSingleProgram) {
  // The full prompt, which the single-file program asks only after the tolerance.
  const std::string question =
      "\n Use Vask signal free convergence tweaks?\n"
      " Set each chronology mean to exactly 1.0\n"
      " and use the more robust median absolute\n"
      " differences instead of mean absolute\n"
      " differences for signal free convergence.\n"
      " Enter <y>/n (default is y for YES, / to exit)   ==> ";
  // Report lines written when the tweaks are accepted.
  const std::string fasterLines =
      "\n Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
      "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
      " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";
  // Report lines written when the tweaks are declined.
  const std::string originalLines =
      "\n ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE\n"
      "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
      "  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";
  // Whole words are taken as well as single letters, in either case. A refused answer writes
  // "Answer not entered as y or n" and asks again, so the number of refusals is one less than the
  // number of questions.
  const struct {
    std::vector<std::string> answers;
    bool faster;
    std::size_t questions;
  } cases[] = {
      {{""}, true, 1},       {{"y"}, true, 1},       {{"Y"}, true, 1},  {{"yes"}, true, 1},
      {{"n"}, false, 1},     {{"N"}, false, 1},      {{"No"}, false, 1},
      {{"x", "n"}, false, 2}, {{"1", "x", " n"}, true, 3},  // a blank first character takes the default
  };
  for (const auto& c : cases) {
    DialogueRun run("options-criteria", singleProfile());
    // Window 0 keeps the stabilization question out, so the case's answers go only to the criteria
    // question.
    run.answer({"", "0", ""});  // mean, window 0 (no stabilization question), tolerance
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    runLevelStep(ctx);
    const std::string what = c.answers.front();
    const RunSettings& s = run.state.settings;
    // One answer sets recentring, the median test and the tweaks flag together.
    EXPECT_EQ(s.recentre, c.faster) << what;
    EXPECT_EQ(s.medianTest, c.faster) << what;
    EXPECT_EQ(s.tweaks, c.faster) << what;
    const std::string& out = run.console.output();
    EXPECT_EQ(countOf(out, question), c.questions) << what;
    EXPECT_EQ(countOf(out, "==> \n Answer not entered as y or n\n"), c.questions - 1) << what;
    // The criteria question follows the tolerance prompt directly, with nothing written between
    // them.
    EXPECT_NE(out.find("   **** Roll Your Own ****   3  X.XXXX           ==> " + question), std::string::npos) << what;
    const std::string report = run.reportText();
    // The criteria lines end the report, so nothing else is written after this question.
    EXPECT_TRUE(report.ends_with(c.faster ? fasterLines : originalLines)) << what;
    EXPECT_EQ(run.console.answersLeft(), 0u) << what;
  }

  // A "/" at the criteria question stops the step.
  DialogueRun stop("options-criteria-stop", singleProfile());
  stop.answer({"", "0", "", "/"});
  RunContext ctx = stop.context();
  EXPECT_THROW(runLevelStep(ctx), UserStop);

  // The same three answers under the batch profile bring no criteria question, and the faster
  // lines are written anyway.
  DialogueRun batch("options-criteria-batch");
  batch.answer({"", "0", ""});
  RunContext batchCtx = batch.context();
  runLevelStep(batchCtx);
  EXPECT_EQ(countOf(batch.console.output(), "Use Vask signal free convergence tweaks?"), 0u);
  EXPECT_TRUE(batch.reportText().ends_with(fasterLines));
}

// Mended: a later data set keeps the first one's tolerance and
// stabilization (they used to fall back to 0.0001 and 1), and its report
// lines name them.
TEST(OptionDialogue, LaterDataSetsKeepTheFirstAnswersWithoutAsking) {
  DialogueRun run("options-carry");
  // Ratios (so no power question), arithmetic mean, window 25, no stabilization, and tolerance
  // choice 1.
  run.answer({"r", "1", "25", "0", "1"});
  runBoth(run);
  const std::string first = run.reportText();

  // A second data set run on the same state finds the first set's answers in the carry-over record
  // and asks nothing.
  run.state.dataSetNumber = 2;
  run.console.clearOutput();
  runBoth(run);  // no answers left: asking anything would end the input
  EXPECT_EQ(run.console.output(), "");
  const std::string both = run.reportText();
  // The second data set's report block must repeat the first word for word, naming the carried
  // tolerance and stabilization.
  EXPECT_EQ(both.substr(first.size()), first);  // the second data set's lines are the same
  EXPECT_EQ(first,
            "\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"
            "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
            "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    25\n"
            "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE:     0\n"
            "\n Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
            "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
            " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n");
  EXPECT_FLOAT_EQ(run.state.settings.tolerance, 0.0005f);
  EXPECT_EQ(run.state.settings.extraSpline, 0);
  EXPECT_EQ(run.state.settings.meanChoice, MeanChoice::kArithmetic);
}

// Mended: a pass whose number is above 1 but in which the run-level
// questions were never answered (a pass re-entered after a failed read)
// asks them; a different fit of the first data set asks them again.
TEST(OptionDialogue, QuestionsNotYetAnsweredAreAskedWhateverTheDataSetNumber) {
  // The data set number is already 2, but nothing has been answered yet. The six answers are taken
  // in full, and the carry-over record then names data set 2.
  DialogueRun reentered("options-reentered");
  reentered.state.dataSetNumber = 2;
  reentered.answer({"", "", "1", "", "", ""});
  runBoth(reentered);
  EXPECT_EQ(reentered.state.settings.meanChoice, MeanChoice::kArithmetic);
  EXPECT_EQ(reentered.state.carryOver.runLevelDataSet, 2);
  EXPECT_EQ(reentered.console.answersLeft(), 0u);

  // After a full default dialogue, runLevelStep is run again for the same data set number.
  DialogueRun refit("options-refit");
  refit.answer({"", "", "", "", "", ""});
  runBoth(refit);
  // Mean 1, window 0 (so no stabilization question), and tolerance choice 3 with its own value
  // 0.01.
  refit.answer({"1", "0", "3", "0.01"});  // the same data set again: asked again
  RunContext ctx = refit.context();
  runLevelStep(ctx);
  EXPECT_EQ(refit.state.settings.rbarWindow, 0);
  EXPECT_EQ(refit.state.settings.extraSpline, 0);
  EXPECT_FLOAT_EQ(refit.state.settings.tolerance, 0.01f);
  EXPECT_EQ(refit.console.answersLeft(), 0u);
}

}  // namespace
}  // namespace tolv
