#include "plots/plot_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plots/line_screen.h"
#include "plots/recording_plotter.h"
#include "common/text_file.h"
#include "support/output_text.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::indexScreen;
using testing::LineScreen;
using testing::ScratchDir;

bool withDisplay() { return true; }
bool withoutDisplay() { return false; }

const std::string kCol16(15, ' ');
const std::string kCol14(13, ' ');

struct CycleRun {
  RecordingPlotter plotter;
  ScriptedConsole console;
  PlotCycleResult result;

  // The calls of drawing k (0-based): its three colour calls before
  // plinit up to its plend.
  std::vector<std::string> drawing(std::size_t k) const {
    const std::vector<PlotCall>& calls = plotter.calls();
    std::size_t seen = 0;
    for (std::size_t i = 3; i < calls.size(); ++i) {
      if (calls[i].name != "plinit" || seen++ != k) continue;
      std::vector<std::string> found;
      for (std::size_t j = i - 3; j < calls.size(); ++j) {
        found.push_back(calls[j].str());
        if (calls[j].name == "plend") break;
      }
      return found;
    }
    return {};
  }
};

std::unique_ptr<CycleRun> run(LineScreen& screen, std::vector<std::string> answers,
                              const ProgramProfile& profile = batchProfile(), bool (*display)() = withDisplay) {
  auto r = std::make_unique<CycleRun>();
  r->console = ScriptedConsole(std::move(answers));
  PlotSession session{r->plotter, r->console, profile, display};
  r->result = runPlotCycle(screen, session);
  EXPECT_EQ(r->console.answersLeft(), 0u);
  return r;
}

TEST(PlotCycle, DrawsOnTheWindowInTheFixedOrderThenShowsTheMenu) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {""});
  EXPECT_EQ(r->plotter.transcript(),
            "plsdev(xwin)\n"
            "plsetopt(geometry, 1000x600)\n"
            "plscol0(0, 255, 255, 255)\n"
            "plscol0(15, 0, 0, 0)\n"
            "plscolbg(255, 255, 255)\n"
            "plinit()\n"
            "plssub(1, 1)\n"
            "plcol0(15)\n"
            "plwidth(1)\n"
            "pladv(0)\n"
            "plcol0(15)\n"
            "plwidth(1)\n"
            "plvpor(0.125, 0.92, 0.15, 0.85)\n"
            "plwind(1700, 1998, 0.62, 1.5)\n"
            "plslabelfunc(0, 0, 1, 0)\n"
            "plaxes(abitnro, abinstvo, 1700, 0.62, 50, 5, 0.5, 4)\n"
            "pllab(Years, Indices, Top)\n"
            "plcol0(1)\n"
            "plwidth(1)\n"
            "plline(299 points)\n"
            "plcol0(15)\n"
            "plwidth(1)\n"
            "plend()\n");
  EXPECT_EQ(r->console.output(),
            "\n\n" + kCol16 + "|************* plot options menu **************|\n" + kCol16 +
                "| replot             [0]  minor ticks y   [11] |\n" + kCol16 +
                "| background color   [1]  major ticks z    [-] |\n" + kCol16 +
                "| frame color        [-]  minor ticks z    [-] |\n" + kCol16 +
                "| text color         [-]  max. x          [14] |\n" + kCol16 +
                "| line color         [4]  min. x          [15] |\n" + kCol16 +
                "| curve color        [5]  max. y          [16] |\n" + kCol16 +
                "| line width         [6]  min. y          [17] |\n" + kCol16 +
                "| curve width        [7]  max. z           [-] |\n" + kCol16 +
                "| major ticks x      [8]  min. z           [-] |\n" + kCol16 +
                "| minor ticks x      [9]  symbol type      [-] |\n" + kCol16 +
                "| major ticks y     [10]  symbol color     [-] |\n" + kCol16 +
                "|                                              |\n" + kCol16 +
                "|              reset options  [99]             |\n" + kCol16 +
                "|----------------------------------------------|\n" + kCol16 +
                "|    [s]ave   <[c]ontinue>  [n]o more plots    |\n" + kCol16 +
                "|______________________________________________|\n"
                "\n" +
                kCol16 + " enter option number > ");
  EXPECT_FALSE(r->result.noMorePlots);
}

TEST(PlotCycle, LeavingAnswersEndTheScreen) {
  struct Case {
    const char* answer;
    bool noMorePlots;
  };
  const Case cases[] = {{"", false}, {"c", false}, {"C", false}, {"y", false}, {"Y ", false},
                        {"c ignored", false}, {"n", true}, {"N", true}};
  for (const Case& c : cases) {
    LineScreen screen = indexScreen();
    auto r = run(screen, {c.answer});
    EXPECT_EQ(r->result.noMorePlots, c.noMorePlots) << '"' << c.answer << '"';
    EXPECT_EQ(r->plotter.count("plinit"), 1u);
  }
}

TEST(PlotCycle, AStyleEditShowsTheMenuAgainWithoutRedrawing) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"4", "3", ""});
  EXPECT_EQ(r->plotter.count("plinit"), 1u);
  EXPECT_EQ(screen.style().color[0], 3);
  EXPECT_NE(r->console.output().find("select new line color: [0-15] : "), std::string::npos);
}

TEST(PlotCycle, ReplotAfterEditingYMaxUsesTheEditWithoutScanningTheDataAgain) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"16", "5", "4", "3", "6", "4", " 0", ""});
  EXPECT_EQ(screen.setUpCount, 1);
  ASSERT_EQ(r->plotter.count("plinit"), 2u);
  const std::vector<PlotCall> windows = r->plotter.named("plwind");
  EXPECT_EQ(windows.at(1).numbers, (std::vector<double>{1700, 1998, 0.62f, 5}));
  const std::vector<std::string> replot = r->drawing(1);
  EXPECT_NE(std::find(replot.begin(), replot.end(), "plcol0(3)"), replot.end());
  EXPECT_NE(std::find(replot.begin(), replot.end(), "plwidth(4)"), replot.end());
  // The replot selects the window device with its geometry again.
  const std::vector<PlotCall> options = r->plotter.named("plsetopt");
  EXPECT_EQ(options.back().texts, (std::vector<std::string>{"geometry", "1000x600"}));
  EXPECT_EQ(r->plotter.named("plsdev").back().texts.at(0), "xwin");
}

TEST(PlotCycle, ResetAfterEditsBringsBackTheDefaultsOverridesAndRangesAndRedraws) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"1", "0", "4", "7", "17", "-3", "8", "100", "99", ""});
  EXPECT_EQ(screen.setUpCount, 2);
  ASSERT_EQ(r->plotter.count("plinit"), 2u);
  EXPECT_EQ(r->drawing(1), r->drawing(0));
  EXPECT_EQ(screen.style().color[0], kColourRed);
  EXPECT_EQ(screen.style().dark, 0);
}

TEST(PlotCycle, BlackBackgroundSwapsPaperAndInk) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"1", "0", "0", ""});
  const std::vector<std::string> replot = r->drawing(1);
  ASSERT_GE(replot.size(), 3u);
  EXPECT_EQ(replot[0], "plscol0(15, 255, 255, 255)");
  EXPECT_EQ(replot[1], "plscol0(0, 0, 0, 0)");
  EXPECT_EQ(replot[2], "plscolbg(0, 0, 0)");
}

TEST(PlotCycle, UserDefinedBackgroundKeepsTheAxesBlack) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"1", "2", "200", "220", "240", "0", ""});
  const std::vector<std::string> replot = r->drawing(1);
  ASSERT_GE(replot.size(), 3u);
  EXPECT_EQ(replot[0], "plscol0(0, 255, 255, 255)");
  EXPECT_EQ(replot[1], "plscol0(15, 0, 0, 0)");
  EXPECT_EQ(replot[2], "plscolbg(200, 220, 240)");
}

// A drawing's calls without the saved page's size calls.
std::vector<std::string> withoutPageSizes(std::vector<std::string> calls) {
  std::erase_if(calls, [](const std::string& call) {
    for (const char* name : {"plgchr(", "plgspa(", "plschr(", "plsmaj(", "plsmin(", "plssym("}) {
      if (call.starts_with(name)) return true;
    }
    return false;
  });
  return calls;
}

TEST(PlotCycle, SaveDrawsTheSamePlotIntoAPostScriptFileNamedAsTyped) {
  struct Case {
    const ProgramProfile& profile;
    const char* geometry;
    const char* placed;  // plsdidev: margin, aspect giving the page's shape, centred
    std::vector<std::string> labels;  // the window's pllab on the page
  };
  // The batch program's page is narrower than the window: its characters
  // are 0.894 of the window's, their distances from the frame 1/0.894 as
  // many character heights.
  const Case cases[] = {
      {batchProfile(), "600x800", "plsdidev(0.02, 1.33333, 0, 0)",
       {"plmtex(t, Top, 2.23607, 0.5, 0.5)", "plmtex(b, Years, 3.57771, 0.5, 0.5)",
        "plmtex(l, Indices, 5.59017, 0.5, 0.5)"}},
      {singleProfile(), "600x1000", "plsdidev(0.02, 2.08333, 0, 0)", {"pllab(Years, Indices, Top)"}},
  };
  // The save creates the file to see that it can.
  ScratchDir dir("plot-cycle-save");
  for (const Case& c : cases) {
    LineScreen screen = indexScreen();
    auto r = run(screen, {"s", "  my plot", "0", ""}, c.profile);
    ASSERT_EQ(r->plotter.count("plinit"), 3u);
    const std::string calls = r->plotter.transcript();
    // The program's geometry, drawn upright (PLplot's PostScript device
    // turns the page on its side unless told otherwise) in the shape of
    // the program's page.
    EXPECT_NE(calls.find("plend()\nplsetopt(geometry, " + std::string(c.geometry) + ")\nplsori(1)\n" + c.placed +
                         "\nplsdev(psc)\nplsfnam(my plot)\nplscol0"),
              std::string::npos)
        << calls;
    // The window drawings keep the library's orientation and place.
    EXPECT_EQ(r->plotter.count("plsori"), 1u);
    EXPECT_EQ(r->plotter.count("plsdidev"), 1u);
    EXPECT_EQ(r->plotter.count("plgchr"), 1u);  // the saved page takes the window's sizes (saved_page_test)
    std::vector<std::string> page = r->drawing(0);
    const auto label = std::find(page.begin(), page.end(), "pllab(Years, Indices, Top)");
    ASSERT_NE(label, page.end());
    page.insert(page.erase(label), c.labels.begin(), c.labels.end());
    EXPECT_EQ(withoutPageSizes(r->drawing(1)), page);
    // The next replot is on the window again, 1000 by 600.
    EXPECT_NE(calls.find("plend()\nplsetopt(geometry, 1000x600)\nplsdev(xwin)\nplscol0"), std::string::npos);
    EXPECT_EQ(r->drawing(2), r->drawing(0));
    EXPECT_EQ(screen.style().device, "xwin    ");
    EXPECT_NE(r->console.output().find(
                  "> \n" + kCol16 + "NOTE: The image file you are about to create is PostScript. \n" + kCol16 +
                  "To make this readily apparent to your OS we recommend adding\n" + kCol16 +
                  "the extension .ps to the file name.\n" + kCol16 + "Enter plot file name > \n\n"),
              std::string::npos);
  }
}

TEST(PlotCycle, SaveWithoutAFileNameReportsTheErrorAndShowsTheMenuAgain) {
  LineScreen screen = indexScreen();
  auto r = std::make_unique<CycleRun>();
  r->console = ScriptedConsole({"s"});
  PlotSession session{r->plotter, r->console, batchProfile(), withDisplay};
  // The menu that follows the error then meets the end of input.
  EXPECT_THROW(runPlotCycle(screen, session), InputEnded);
  EXPECT_EQ(r->plotter.count("plinit"), 1u);
  EXPECT_EQ(r->plotter.count("plsfnam"), 0u);
  EXPECT_NE(r->console.output().find("Enter plot file name > \n" + kCol16 + "Error reading plot file name\n" +
                                     kCol16 + "Try again and do not forget to append\n" + kCol16 +
                                     "the extension .ps\n\n\n" + kCol16 + "|*****"),
            std::string::npos);
}

// PLplot would ask again on standard input and end the process for these.
TEST(PlotCycle, EmptyOrUncreatableFileNamesReportTheErrorAndDrawNothing) {
  for (const char* name : {"", "   ", "no such directory/plot.ps"}) {
    LineScreen screen = indexScreen();
    auto r = run(screen, {"s", name, ""});
    EXPECT_EQ(r->plotter.count("plsfnam"), 0u) << name;
    EXPECT_EQ(r->plotter.count("plinit"), 1u) << name;
    EXPECT_NE(r->console.output().find("Enter plot file name > \n" + kCol16 + "Error reading plot file name\n"),
              std::string::npos)
        << name;
  }
}

// Mended: a plot file cut short (a full disk) was taken as saved; now the
// run stops with the file's name, as for every other output file.
TEST(PlotCycle, APlotFileNotWrittenWholeStopsTheRunNamingIt) {
  ScratchDir dir("plot-cycle-full");
  LineScreen screen = indexScreen();
  auto r = std::make_unique<CycleRun>();
  r->plotter.failFileWrites = true;
  r->console = ScriptedConsole({"s", "lost.ps", ""});
  PlotSession session{r->plotter, r->console, batchProfile(), withDisplay};
  try {
    runPlotCycle(screen, session);
    FAIL() << "no stop";
  } catch (const FileWriteError& stop) {
    EXPECT_EQ(stop.status(), kFileWriteErrorStatus);
    EXPECT_NE(stop.message().find("lost.ps: the PostScript file is incomplete"), std::string::npos)
        << stop.message();
  }
  EXPECT_EQ(r->plotter.count("plinit"), 2u);
}

TEST(PlotCycle, UnknownNumbersGiveTheUnknownOptionLine) {
  for (const char* answer : {"24", "25", "26", "98", "-1", "50"}) {
    LineScreen screen = indexScreen();
    auto r = run(screen, {answer, ""});
    EXPECT_NE(r->console.output().find("> \n" + kCol14 + "unknown option re-enter a valid request\n\n\n"),
              std::string::npos)
        << answer;
    EXPECT_EQ(r->plotter.count("plinit"), 1u) << answer;
  }
}

// Answers that are neither a menu letter nor a number show the menu again
// in both programs (the single-file program had no error path here).
TEST(PlotCycle, UnreadableAnswersShowTheMenuAgain) {
  for (const ProgramProfile* profile : {&batchProfile(), &singleProfile()}) {
    for (const char* answer : {"x", "ab", "sa", "save", "1.", "?"}) {
      LineScreen screen = indexScreen();
      auto r = run(screen, {answer, ""}, *profile);
      const std::string& out = r->console.output();
      EXPECT_EQ(out.find("unknown option"), std::string::npos) << answer;
      std::size_t menus = 0;
      for (std::size_t pos = out.find("plot options menu"); pos != std::string::npos;
           pos = out.find("plot options menu", pos + 1)) {
        ++menus;
      }
      EXPECT_EQ(menus, 2u) << answer;
      EXPECT_EQ(r->plotter.count("plinit"), 1u) << answer;
    }
  }
}

TEST(PlotCycle, OneDigitAnswersReadTheSameWithBlanksEitherSide) {
  for (const char* answer : {"7", " 7", "7 "}) {
    LineScreen screen = indexScreen();
    run(screen, {answer, "3", ""});
    EXPECT_EQ(screen.style().width[1], 3) << '"' << answer << '"';
  }
}

TEST(PlotCycle, ExtraItemsAskForTheirValueAndShowTheMenuAgain) {
  LineScreen screen = indexScreen();
  auto r = run(screen, {"22", "12.5", "23", "x", "4", ""});
  EXPECT_EQ(screen.extraMax, 12.5f);
  EXPECT_EQ(screen.extraCount, 4);
  EXPECT_EQ(r->plotter.count("plinit"), 1u);
  EXPECT_NE(r->console.output().find(" enter option number > \n" + kCol16 + "change z2 axis max value from:    0.000\n" +
                                     kCol14 + "to > "),
            std::string::npos);
  EXPECT_NE(r->console.output().find("change z2 axis min. value from:    0.000\n" + kCol14 + "to > " + kCol14 +
                                     "to > "),
            std::string::npos);
}

TEST(PlotCycle, PanelsDownUseTheZRangeOnTheSecondPanel) {
  LineScreen screen = indexScreen(2);
  auto r = run(screen, {"19", "-1", "0", ""});
  EXPECT_EQ(r->plotter.named("plssub").at(0).numbers, (std::vector<double>{1, 2}));
  const std::vector<PlotCall> windows = r->plotter.named("plwind");
  ASSERT_EQ(windows.size(), 4u);
  EXPECT_EQ(windows[1].numbers, windows[0].numbers);  // z range scanned like y
  EXPECT_EQ(windows[3].numbers, (std::vector<double>{1700, 1998, -1, 1.5}));
  const std::vector<PlotCall> labels = r->plotter.named("pllab");
  EXPECT_EQ(labels[1].texts.at(2), "Bottom");
  EXPECT_EQ(r->plotter.named("plcol0").size(), 2u * (1 + 2 * 3));
}

// Mended fault: without an X display PLplot's window device used to end
// the whole process; now the window drawing is skipped with a notice and
// the menu, the save and the answers go on as with a display.
TEST(PlotCycle, WithoutADisplayTheWindowIsSkippedAndTheMenuStillWorks) {
  ScratchDir dir("plot-cycle-no-display");
  LineScreen withScreen = indexScreen();
  auto with = run(withScreen, {"16", "3", "0", "s", "out.ps", ""}, batchProfile(), withDisplay);
  LineScreen withoutScreen = indexScreen();
  auto without = run(withoutScreen, {"16", "3", "0", "s", "out.ps", ""}, batchProfile(), withoutDisplay);

  EXPECT_EQ(without->console.output(), with->console.output());
  EXPECT_EQ(without->plotter.count("plinit"), 1u);  // only the saved file
  EXPECT_EQ(without->drawing(0), with->drawing(2));
  EXPECT_EQ(without->console.errors(),
            " No X display could be opened: plot window skipped (save it with s as PostScript).\n"
                " No X display could be opened: plot window skipped (save it with s as PostScript).\n");
  // With a display each window drawing tells how to go on; the console
  // transcript is the same either way.
  EXPECT_EQ(with->console.errors(), std::string(kWindowWaitNotice) + std::string(kWindowWaitNotice));
}

// Mended: PLplot's fatal errors ended the process. A drawing the library
// gives up is ended, the library started again, and the menu comes as
// after any drawing; the next drawing starts afresh.
TEST(PlotCycle, ADrawingThePlottingLibraryGivesUpIsSkippedWithANoticeAndTheMenuGoesOn) {
  for (const char* call : {"plinit", "plaxes", "plline", "plend"}) {
    LineScreen screen = indexScreen();
    auto r = std::make_unique<CycleRun>();
    r->plotter.failingCall = call;
    r->console = ScriptedConsole({"16", "3", "0", ""});
    PlotSession session{r->plotter, r->console, batchProfile(), withDisplay};
    EXPECT_FALSE(runPlotCycle(screen, session).noMorePlots);
    const std::string notice =
        " The plotting library failed (" + std::string(call) + ": failure made by the test): plot not drawn.\n";
    // Each drawing was begun on the window, which says how to go on.
    const std::string window(kWindowWaitNotice);
    EXPECT_EQ(r->console.errors(), window + notice + window + notice) << call;
    EXPECT_EQ(r->plotter.count("recover"), 2u) << call;
    EXPECT_EQ(r->plotter.count("plinit"), 2u) << call;
    EXPECT_EQ(screen.style().ymax, 3.0f);  // the edit between the two stands
    EXPECT_EQ(testing::countOf(r->console.output(), " enter option number > "), 3u) << call;
  }
}

// A save the library gives up leaves no file behind: it would hold part
// of the plot at most.
TEST(PlotCycle, ASaveThePlottingLibraryGivesUpLeavesNoFileAndTheMenuGoesOn) {
  ScratchDir dir("plot-cycle-library-failure");
  LineScreen screen = indexScreen();
  auto r = std::make_unique<CycleRun>();
  r->plotter.failingCall = "plaxes";
  r->console = ScriptedConsole({"s", "broken.ps", ""});
  PlotSession session{r->plotter, r->console, batchProfile(), withoutDisplay};
  runPlotCycle(screen, session);
  EXPECT_EQ(r->console.errors(),
            " No X display could be opened: plot window skipped (save it with s as PostScript).\n"
            " The plotting library failed (plaxes: failure made by the test): plot not drawn.\n"
            " Plot file broken.ps not saved.\n");
  EXPECT_FALSE(dir.exists("broken.ps"));
  EXPECT_EQ(screen.style().device, "xwin    ");
  EXPECT_EQ(testing::countOf(r->console.output(), " enter option number > "), 2u);
}

// Two ways a drawing ends the run, its files closed as the stop unwinds:
// a library that cannot be started again after a failure, where no plot
// can be drawn any more (an abnormal end); and Q in a plot window
// (PLplot's quit key), which ended the process with status 1 and the
// report empty and now ends the run as "/" does. Either way the library
// is closed first and no menu follows.
TEST(PlotCycle, ADrawingThatEndsTheRunClosesTheLibraryAndShowsNoMenu) {
  struct Case {
    std::string failingCall;
    bool failRecovery;
    std::string quitCall;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"plaxes", true, "", kExitAbnormal,
       "The plotting library failed (plaxes: failure made by the test) and could not be started again "
       "(recover: failure made by the test); the run stops here. Every file written so far has been closed."},
      {"", false, "plend", kExitUserStop,
       "Q typed in the plot window: the run stops here. Every file written so far has been closed."},
  };
  for (const Case& c : cases) {
    LineScreen screen = indexScreen();
    auto r = std::make_unique<CycleRun>();
    r->plotter.failingCall = c.failingCall;
    r->plotter.failRecovery = c.failRecovery;
    r->plotter.quitCall = c.quitCall;
    r->console = ScriptedConsole({""});
    PlotSession session{r->plotter, r->console, batchProfile(), withDisplay};
    try {
      runPlotCycle(screen, session);
      ADD_FAILURE() << "no stop: " << c.message;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status(), c.status);
      EXPECT_EQ(stop.message(), c.message);
    }
    EXPECT_EQ(r->plotter.count("recover"), 1u) << c.message;
    EXPECT_EQ(r->console.output().find("enter option number"), std::string::npos) << c.message;
  }
}

// Mended: a style PLplot cannot draw ended the process from inside the
// library (max. x 1e30 with ticks of 40, the reproduction) or drew tick
// marks for ever. The drawing is refused with a note and the menu comes
// again, as often as it is asked for; the style stays as edited.
TEST(PlotCycle, AStyleThePlotCannotUseIsRefusedAtTheDrawingWithTheMenuAgain) {
  struct Case {
    std::vector<std::string> edits;
    int panels;
    std::string note;
  };
  const Case cases[] = {
      {{"14", "1e30"}, 1, "the x axis would have 2e+28 major ticks; at most 10000 can be drawn"},
      {{"14", "1e30", "15", "1e30"}, 1, "the x axis runs from 1e+30 to 1e+30; it has no width that can be drawn"},
      {{"10", "0.00001"}, 1, "the y axis would have 88000 major ticks; at most 10000 can be drawn"},
      {{"10", "0.001", "11", "9999"}, 1, "the y axis would have 8819118 tick marks; at most 1000000 can be drawn"},
      {{"12", "-0.00001"}, 2, "the y axis of panel 2 would have 88000 major ticks; at most 10000 can be drawn"},
  };
  for (const Case& c : cases) {
    LineScreen screen = indexScreen(c.panels);
    std::vector<std::string> answers = c.edits;
    for (const char* more : {"0", "0", ""}) answers.push_back(more);
    auto r = run(screen, answers);
    const std::string note = " Plot not drawn: " + c.note + ".\n";
    EXPECT_EQ(r->console.errors(), std::string(kWindowWaitNotice) + note + note) << c.edits[0];
    EXPECT_EQ(r->plotter.count("plinit"), 1u) << c.edits[0];  // the drawing before the edit
    EXPECT_EQ(testing::countOf(r->console.output(), " enter option number > "), 3 + c.edits.size() / 2)
        << c.edits[0];
  }
}

// What PLplot draws stays drawn: a tick spacing wider than the axis (an
// axis without ticks), any minor count on the x axis (which has no minor
// ticks), a thousand ticks, nearly a million tick marks, a colour out of
// the table (PLplot keeps its colour and says so itself), a reversed
// range (drawn reversed), a range of no width (which PLplot widens by 1
// on each side, as it does for a constant series).
TEST(PlotCycle, StylesThePlotCanUseAreStillDrawn) {
  for (const std::vector<std::string>& edits :
       {std::vector<std::string>{"8", "1e30"}, {"10", "1e30"}, {"9", "1000000000"}, {"14", "1e6", "8", "1000"},
        {"10", "0.001"}, {"10", "0.01", "11", "9999"}, {"4", "99"}, {"15", "2500"}, {"17", "3"},
        {"15", "1998"}}) {
    LineScreen screen = indexScreen();
    std::vector<std::string> answers = edits;
    answers.insert(answers.end(), {"0", ""});
    auto r = run(screen, answers);
    EXPECT_EQ(r->console.errors(), std::string(kWindowWaitNotice) + std::string(kWindowWaitNotice))
        << edits[0] << " " << edits[1];
    EXPECT_EQ(r->plotter.count("plinit"), 2u) << edits[0] << " " << edits[1];
  }
}

// A save refused the same way leaves no file (the name was taken and the
// file created before the drawing); 99 then brings back a style that draws.
TEST(PlotCycle, ARefusedSaveLeavesNoFileAndResetDrawsAgain) {
  ScratchDir dir("plot-cycle-refused-save");
  LineScreen screen = indexScreen();
  auto r = run(screen, {"14", "1e30", "s", "x.ps", "99", "s", "x.ps", ""});
  EXPECT_EQ(r->console.errors(),
            std::string(kWindowWaitNotice) +
                " Plot not drawn: the x axis would have 2e+28 major ticks; at most 10000 can be drawn.\n"
                " Plot file x.ps not saved.\n" +
                std::string(kWindowWaitNotice));
  EXPECT_EQ(r->plotter.count("plinit"), 3u);  // the first drawing, the one after 99 and the save
  EXPECT_TRUE(dir.exists("x.ps"));
}

}  // namespace
}  // namespace tolv
