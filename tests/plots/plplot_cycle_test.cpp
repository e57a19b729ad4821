// The plot cycle on the real PLplot library: PostScript files rendered
// with Ghostscript, and window pages on a private Xvfb server.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "plots/drawn_items.h"
#include "plots/eps_file.h"
#include "plots/line_screen.h"
#include "plots/drawing_check.h"
#include "plots/plot_cycle.h"
#include "plots/plplot_plotter.h"
#include "plots/window_test_plotter.h"
#include "support/x_display_session.h"

namespace tolv {
namespace {

using testing::BoundingBox;
using testing::displayPresent;
using testing::epsBody;
using testing::epsBoundingBox;
using testing::ghostscript;
using testing::indexScreen;
using testing::redPixels;
using testing::LineScreen;
using testing::PageDismisser;
using testing::ScopedDisplay;
using testing::XvfbSession;

std::vector<std::string> scriptedAnswers(const std::filesystem::path& file) {
  // y maximum to 3, line colour green, replot, black background, replot, save, leave.
  return {"16", "3", "4", "3", "0", "1", "0", "0", "s", file.string(), ""};
}

// With DISPLAY unset (as in CI) the window drawing is skipped with the
// notice, and the save still writes an EPS on the program's page (600 by
// 800 points for the batch program, 600 by 1000 for the single-file one),
// drawn upright and inside an A4 and a Letter page whatever the program.
TEST(PlplotSave, SavedPlotIsAnUprightEpsThatFitsA4AndLetterAndRendersWithGhostscript) {
  if (!testing::programOnPath("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  struct Case {
    const ProgramProfile& profile;
    int width, height;
  };
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  for (const Case& c : {Case{batchProfile(), 600, 800}, Case{singleProfile(), 600, 1000}}) {
    const std::filesystem::path eps = std::string(c.profile.programName) + " plot.ps";
    std::filesystem::remove(eps);
    ScopedDisplay noDisplay(nullptr);
    PlplotPlotter plotter;
    ScriptedConsole console({"s", eps.string(), ""});
    PlotSession session{plotter, console, c.profile};
    LineScreen screen = indexScreen();
    runPlotCycle(screen, session);
    EXPECT_EQ(console.errors(),
              " No X display could be opened: plot window skipped (save it with s as PostScript).\n");

    const std::optional<BoundingBox> box = epsBoundingBox(eps);
    ASSERT_TRUE(box.has_value()) << eps;
    const testing::PageSize page = testing::epsPageSize(eps);
    EXPECT_EQ(page.hsize, c.height);
    EXPECT_EQ(page.vsize, c.width);
    EXPECT_GE(box->llx, 0);
    EXPECT_GE(box->lly, 0);
    EXPECT_LE(box->urx, testing::kPaperWidth);
    EXPECT_LE(box->ury, testing::kPaperHeight);
    // Upright: as wide as the page allows, wider than tall as on the
    // screen, the x label across the page and the y label up it.
    EXPECT_GT(box->width(), c.width * 85 / 100);
    EXPECT_GT(box->width(), box->height());
    EXPECT_EQ(testing::epsTextAngle(eps, "Years"), 0.0);
    EXPECT_EQ(testing::epsTextAngle(eps, "Indices"), 90.0);

    const std::filesystem::path png = eps.string() + ".png";
    ASSERT_EQ(ghostscript("png16m", eps, png), 0);
    const testing::ImageSize size = testing::pngSize(png);
    EXPECT_NEAR(size.width, box->width(), 1);
    EXPECT_NEAR(size.height, box->height(), 1);
    const std::filesystem::path ppm = eps.string() + ".ppm";
    ASSERT_EQ(ghostscript("ppmraw", eps, ppm), 0);
    EXPECT_GT(redPixels(ppm), 100);  // the series line in colour 1
  }
}

class XWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!testing::programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    server_ = std::make_unique<XvfbSession>();
    display_ = std::make_unique<ScopedDisplay>(server_->display().c_str());
  }

  std::unique_ptr<XvfbSession> server_;
  std::unique_ptr<ScopedDisplay> display_;
};

TEST_F(XWindowTest, PageIsDrawnInA1000By600WindowAndReturnDismissesIt) {
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({""});
  PlotSession session{plotter, console, batchProfile()};
  LineScreen screen = indexScreen(2);
  {
    PageDismisser dismisser(*server_, testing::testOutputDir(), plotter.waitingPage);
    runPlotCycle(screen, session);
    dismisser.finish();
    EXPECT_EQ(dismisser.pages(), 1);
    ASSERT_EQ(dismisser.geometries().size(), 1u);
    EXPECT_EQ(dismisser.geometries()[0], "1000x600");
    const testing::ImageSize shot = testing::pngSize(dismisser.shots().at(0));
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 1024);
  }
  EXPECT_EQ(console.errors(), kWindowWaitNotice);
  EXPECT_NE(console.output().find("enter option number"), std::string::npos);
}

// Q in the window, PLplot's quit key, ends the run as "/" does instead of
// ending the process from inside the library.
TEST_F(XWindowTest, QInTheWindowEndsTheRunAsTheUserAsked) {
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({""});
  PlotSession session{plotter, console, batchProfile()};
  LineScreen screen = indexScreen();
  PageDismisser dismisser(*server_, testing::testOutputDir(), plotter.waitingPage, 60, "shift+q");
  try {
    runPlotCycle(screen, session);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kExitUserStop);
  }
  dismisser.finish();
  EXPECT_EQ(dismisser.pages(), 1);
}

// A scripted answer file gives the same dialogue and the same saved file
// with a display (two window pages) and without one (none).
TEST_F(XWindowTest, ScriptedAnswersRunTheSameWithAndWithoutADisplay) {
  const std::filesystem::path dir = testing::testOutputDir();
  testing::ScopedCurrentDir inOutputDir(dir);
  const std::filesystem::path withEps = "with_display.ps";
  const std::filesystem::path withoutEps = "without_display.ps";

  testing::WindowTestPlotter plotter;
  ScriptedConsole withConsole(scriptedAnswers(withEps));
  PlotSession withSession{plotter, withConsole, singleProfile()};
  LineScreen withScreen = indexScreen();
  {
    PageDismisser dismisser(*server_, dir, plotter.waitingPage);
    runPlotCycle(withScreen, withSession);
    dismisser.finish();
    EXPECT_EQ(dismisser.pages(), 3);  // the first drawing and two replots
  }

  ScopedDisplay noDisplay(nullptr);
  PlplotPlotter realPlotter;
  ScriptedConsole withoutConsole(scriptedAnswers(withoutEps));
  PlotSession withoutSession{realPlotter, withoutConsole, singleProfile()};
  LineScreen withoutScreen = indexScreen();
  runPlotCycle(withoutScreen, withoutSession);

  EXPECT_EQ(withoutConsole.output(), withConsole.output());
  EXPECT_EQ(withConsole.errors(), std::string(kWindowWaitNotice) + std::string(kWindowWaitNotice) +
                                      std::string(kWindowWaitNotice));
  EXPECT_NE(withoutConsole.errors(), "");
  ASSERT_TRUE(epsBoundingBox(withEps).has_value());
  EXPECT_EQ(epsBody(withoutEps), epsBody(withEps));
}

// The window check's connection is held until PLplot has opened its own,
// so that PLplot's connection never comes right after a close.
TEST_F(XWindowTest, TheDisplayCheckHoldsItsConnectionUntilPlplotHasOpenedItsOwn) {
  ASSERT_TRUE(windowDisplayAvailable());
  EXPECT_TRUE(windowDisplayProbe().holding());
  testing::WindowTestPlotter plotter;
  PageDismisser dismisser(*server_, testing::testOutputDir(), plotter.waitingPage);
  plotter.sdev(kWindowDevice);
  plotter.setopt("geometry", "1000x600");
  plotter.init();
  EXPECT_FALSE(windowDisplayProbe().holding());
  plotter.adv(0);
  plotter.end();
  dismisser.finish();
  EXPECT_EQ(dismisser.pages(), 1);
}

// An X server that resets when its last client has gone (Xvfb run as
// it comes, as under xvfb-run) refuses connections while it resets: a
// connection opened right after the last one closed fails now and then.
// Window after window, each with the check's connection and then the
// library's own (opened here as PLplot's window device opens it): the
// check's connection, held until the library's is open, keeps the server
// from resetting in between, and the check tries again after a pause
// when it meets a reset itself. With the check's connection closed
// before the library's, as it used to be, a few of sixty failed.
TEST(XWindowReset, TheLibrarysConnectionOpensEveryTimeAfterTheCheck) {
  if (!testing::programOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  XvfbSession server(XvfbSession::Reset::kWhenLastClientLeaves);
  ScopedDisplay display(server.display().c_str());
  int refused = 0;
  for (int window = 0; window < 60; ++window) {
    ASSERT_TRUE(windowDisplayAvailable()) << window;
    Display* library = XOpenDisplay(nullptr);
    windowDisplayProbe().release();
    if (library == nullptr) {
      ++refused;
      continue;
    }
    XCloseDisplay(library);
  }
  EXPECT_EQ(refused, 0);
}

// Each window's check comes right after the previous window closed its
// connection: every one of them is drawn.
TEST_F(XWindowTest, WindowsOneAfterAnotherAreAllDrawn) {
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({"0", "0", "0", "0", ""});
  PlotSession session{plotter, console, batchProfile()};
  LineScreen screen = indexScreen();
  PageDismisser dismisser(*server_, testing::testOutputDir(), plotter.waitingPage);
  runPlotCycle(screen, session);
  dismisser.finish();
  EXPECT_EQ(dismisser.pages(), 5);
  std::string notices;
  for (int k = 0; k < 5; ++k) notices += kWindowWaitNotice;
  EXPECT_EQ(console.errors(), notices);
  EXPECT_FALSE(windowDisplayProbe().holding());
}

// The cycle on a display PLplot cannot open, the check passed; ends the
// process with 0 when all went as it should.
[[noreturn]] void drawOnADisplayPlplotCannotOpen() {
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  std::filesystem::remove("after.ps");
  ScopedDisplay deadDisplay(":65000");
  PlplotPlotter plotter;
  ScriptedConsole console({"0", "s", "after.ps", ""});
  PlotSession session{plotter, console, batchProfile(), &displayPresent};
  LineScreen screen = indexScreen();
  runPlotCycle(screen, session);
  const std::string expected =
      std::string(kWindowWaitNotice) + " The plotting library failed (Can't open display): plot not drawn.\n" +
      std::string(kWindowWaitNotice) +
      " The plotting library failed (no plot window after one failed to open): plot not drawn.\n";
  const bool ok = console.errors() == expected && !windowDisplayAvailable() && postScriptFileComplete("after.ps") &&
                  console.answersLeft() == 0;
  std::fprintf(stderr, "%s", console.errors().c_str());
  std::exit(ok ? 0 : 1);
}

// PLplot's own connection can still fail after the check said yes (the
// display went away in between). Mended: that ended the process. The
// drawing is skipped with the library's message and no more windows are
// tried (PLplot's window device keeps the failure in its state and would
// crash on the next one); saves go on. In a child process, which that
// state does not outlive.
TEST(PlplotWindowFailure, AWindowPlplotCannotOpenIsSkippedAndTheRunGoesOnWithoutWindows) {
  EXPECT_EXIT(drawOnADisplayPlplotCannotOpen(), ::testing::ExitedWithCode(0), "");
}

// The reproduction's fatal error of PLplot: a tick spacing far too small
// for its axis (max. x 1e30 with the screen's ticks of 40) makes pldtik
// end the process through plexit. It comes back as a PlotterFailure
// instead, and after recover() the library draws the next plot whole.
TEST(PlplotFailure, TheLibrarysFatalErrorComesBackAsAFailureAndTheNextDrawingIsWhole) {
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  std::filesystem::remove("failed.ps");
  std::filesystem::remove("whole.ps");
  PlplotPlotter plotter;
  const auto startDrawing = [&plotter](std::string_view file, double xmax) {
    plotter.sdev(kPostScriptDevice);
    plotter.sfnam(file);
    plotter.init();
    plotter.adv(0);
    plotter.vpor(0.125, 0.92, 0.15, 0.85);
    plotter.wind(1640.0, xmax, 0.0, 2.5);
    plotter.axes(1640.0, 0.0, "abitnr", 40.0, 5, "abinstv", 0.5, 4);
  };
  try {
    startDrawing("failed.ps", 1e30);
    FAIL() << "PLplot took the axis";
  } catch (const PlotterFailure& failure) {
    EXPECT_STREQ(failure.what(), "pldtik: magnitude of specified tick spacing is much too small");
  }
  plotter.recover();
  EXPECT_FALSE(plotter.fileWritten());

  startDrawing("whole.ps", 2000.0);
  plotter.lab("Years", "Indices", "after the failure");
  plotter.end();
  EXPECT_TRUE(plotter.fileWritten());
  EXPECT_TRUE(postScriptFileComplete("whole.ps"));
}

// A screen whose first drawing on the real library asks for that tick
// spacing, past any check made before the drawing: the library's own
// failure, in the cycle.
class FailingOnceScreen final : public PlotScreen {
 public:
  bool setUp(Console&) override {
    style_.xmin = 1640.0f, style_.xmax = 2000.0f, style_.xmajor = 40.0f, style_.xminor = 5;
    style_.ymin = 0.0f, style_.ymax = 2.5f, style_.ymajor = 0.5f, style_.yminor = 4;
    return true;
  }
  void drawPanels(Plotter& plotter) override {
    AxisFrame frame = xyFrame(style_);
    // Past the check made before each drawing, on the library.
    if (dynamic_cast<DrawingCheck*>(&plotter) == nullptr && realDrawings_++ == 0) frame.xmax = 1e30f;
    beginPanel(plotter, frame);
    plotter.lab("Years", "Indices", "one failure");
    endPanel(plotter);
  }
  std::span<const std::string_view> menuBox() const override { return box_.lines(); }

 private:
  int realDrawings_ = 0;
  StandardMenuBox box_{"| line color         [4]  min. x          [15] |",
                       "| curve color        [5]  max. y          [16] |",
                       "| line style         [-]  min. y          [17] |",
                       "| curve width        [-]  max. z           [-] |"};
};

TEST(PlplotFailure, ASaveThatPlplotGivesUpIsNotKeptAndTheNextSaveIsWhole) {
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  std::filesystem::remove("first.ps");
  std::filesystem::remove("second.ps");
  ScopedDisplay noDisplay(nullptr);
  PlplotPlotter plotter;
  ScriptedConsole console({"s", "first.ps", "s", "second.ps", ""});
  PlotSession session{plotter, console, batchProfile()};
  FailingOnceScreen screen;
  runPlotCycle(screen, session);
  EXPECT_EQ(console.answersLeft(), 0u);
  EXPECT_EQ(console.errors(),
            " No X display could be opened: plot window skipped (save it with s as PostScript).\n"
            " The plotting library failed (pldtik: magnitude of specified tick spacing is much too small): "
            "plot not drawn.\n"
            " Plot file first.ps not saved.\n");
  EXPECT_FALSE(std::filesystem::exists("first.ps"));
  EXPECT_TRUE(postScriptFileComplete("second.ps"));
}

}  // namespace
}  // namespace tolv
