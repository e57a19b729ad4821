#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plots/plplot_plotter.h"
#include "plots/recording_plotter.h"
#include "plots/eps_file.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

TEST(RecordingPlotter, KeepsEveryCallWithItsArgumentsInOrder) {
  RecordingPlotter rec;
  const std::vector<double> x{1.0, 2.0, 3.0};
  const std::vector<double> y{0.5, 1.5, 1.0};
  rec.sdev("xwin");
  rec.setopt("geometry", "1000x600");
  rec.scol0(15, 0, 0, 0);
  rec.axes(1700.0, 0.0, "abitnr", 50.0, 5, "abinstv", 0.5, 4);
  rec.width(2.0);
  rec.line(x, y);
  rec.poin(x, y, 1);
  rec.mtex("b", -28.0, 0.06, 0.0, "legend");
  rec.end();

  ASSERT_EQ(rec.calls().size(), 9u);
  EXPECT_EQ(rec.transcript(),
            "plsdev(xwin)\n"
            "plsetopt(geometry, 1000x600)\n"
            "plscol0(15, 0, 0, 0)\n"
            "plaxes(abitnr, abinstv, 1700, 0, 50, 5, 0.5, 4)\n"
            "plwidth(2)\n"
            "plline(3 points)\n"
            "plpoin(1, 3 points)\n"
            "plmtex(b, legend, -28, 0.06, 0)\n"
            "plend()\n");
  const PlotCall line = rec.named("plline").at(0);
  EXPECT_EQ(line.x, x);
  EXPECT_EQ(line.y, y);
  EXPECT_EQ(rec.count("plpoin"), 1u);
}

// After a clear the next calls' points are theirs alone, whether they
// are longer, shorter or fewer than the cleared ones whose storage they
// take over.
TEST(RecordingPlotter, ClearedCallsLeaveNothingInTheNextCallsPoints) {
  RecordingPlotter rec;
  const std::vector<double> five{1.0, 2.0, 3.0, 4.0, 5.0};
  const std::vector<double> two{7.0, 8.0};
  rec.line(five, five);
  rec.poin(two, two, 3);
  rec.clear();
  EXPECT_TRUE(rec.calls().empty());

  const std::vector<double> three{-1.0, -2.0, -3.0};
  const std::vector<double> six{9.0, 8.0, 7.0, 6.0, 5.0, 4.0};
  const std::vector<double> none;
  const std::vector<double> half{0.5, 0.25};
  rec.line(three, three);
  rec.line(six, six);
  rec.poin(none, none, 1);
  rec.line(two, half);
  ASSERT_EQ(rec.calls().size(), 4u);
  EXPECT_EQ(rec.calls()[0].x, three);
  EXPECT_EQ(rec.calls()[1].y, six);
  EXPECT_TRUE(rec.calls()[2].x.empty());
  EXPECT_EQ(rec.calls()[3].y, half);
  EXPECT_EQ(rec.transcript(), "plline(3 points)\nplline(6 points)\nplpoin(1)\nplline(2 points)\n");
}

TEST(WindowDisplay, IsUnavailableWithoutDisplayVariable) {
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(windowDisplayAvailable());
}

// The real library writes an Encapsulated PostScript file under the name
// given, without adding an extension.
TEST(PlplotPlotter, WritesEpsFileOfTheGivenName) {
  testing::ScratchDir dir("plotter-eps");
  const std::filesystem::path file = dir.path() / "plotter_test_plot";
  PlplotPlotter plotter;
  const std::vector<double> x{1700.0, 1800.0, 1900.0};
  const std::vector<double> y{1.0, 2.0, 0.5};
  plotter.sdev("psc");
  plotter.setopt("geometry", "600x800");
  plotter.sfnam(file.string());
  plotter.init();
  plotter.adv(0);
  plotter.vpor(0.125, 0.92, 0.15, 0.85);
  plotter.wind(1700.0, 1900.0, 0.0, 2.5);
  plotter.axes(1700.0, 0.0, "abitnr", 50.0, 5, "abinstv", 0.5, 4);
  plotter.line(x, y);
  plotter.end();

  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "%!PS-Adobe-2.0 EPSF-2.0");
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

TEST(PlotFilePath, TypedNamesAlwaysNameAFile) {
  EXPECT_EQ(plotFilePath("-"), "./-");
  EXPECT_EQ(plotFilePath("plot.ps"), "./plot.ps");
  EXPECT_EQ(plotFilePath("/tmp/plot.ps"), "/tmp/plot.ps");
}

// PLplot writes a file named "-" to standard output; a typed name is a file.
TEST(PlplotPlotter, DashNameBecomesAFile) {
  testing::ScratchDir dir("plotter-dash");
  PlplotPlotter plotter;
  plotter.sdev("psc");
  plotter.sfnam("-");
  plotter.init();
  plotter.adv(0);
  plotter.end();
  std::ifstream in("-");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "%!PS-Adobe-2.0 EPSF-2.0");
}

// The library does not report a failed write: the plotter tells a whole
// PostScript file by its trailer, so a file cut short on a full disk is
// not taken as saved.
TEST(PlplotPlotter, TellsWhetherThePostScriptFileWasWrittenWhole) {
  testing::ScratchDir dir("plotter-written");
  const auto draw = [](PlplotPlotter& plotter, const std::string& name) {
    plotter.sdev("psc");
    plotter.sfnam(name);
    plotter.init();
    plotter.adv(0);
    plotter.end();
  };
  PlplotPlotter plotter;
  draw(plotter, "whole.ps");
  EXPECT_TRUE(plotter.fileWritten());
  EXPECT_TRUE(postScriptFileComplete("whole.ps"));
  const std::string text = testing::fileText(dir.path() / "whole.ps");
  dir.write("cut.ps", text.substr(0, text.size() / 2));
  EXPECT_FALSE(postScriptFileComplete("cut.ps"));
  EXPECT_FALSE(postScriptFileComplete("missing.ps"));
  if (std::filesystem::exists("/dev/full")) {
    draw(plotter, "/dev/full");
    EXPECT_FALSE(plotter.fileWritten());
  }
}

TEST(PlotFileCreatable, FalseForAMissingDirectory) {
  testing::ScratchDir dir("plot-file-creatable");
  EXPECT_FALSE(plotFileCreatable("no such directory/plot.ps"));
  EXPECT_TRUE(plotFileCreatable("creatable_plot.ps"));
}

// An X server as the display probe meets it: it refuses the first
// `refusals` connections, and with `refusesRightAfterClose` a connection
// asked for right after one was closed, as a loaded server now and then
// does (a pause in between is enough).
struct FakeDisplay final : DisplayProbe::Opener {
  bool named = true;
  int refusals = 0;
  bool refusesRightAfterClose = false;

  int opens = 0;
  int closes = 0;
  std::vector<std::chrono::milliseconds> pauses;

  bool displayNamed() const override { return named; }
  bool open() override {
    ++opens;
    const bool refused = refusals > 0 || (refusesRightAfterClose && justClosed_);
    if (refusals > 0) --refusals;
    justClosed_ = false;
    return !refused;
  }
  void close() override {
    ++closes;
    justClosed_ = true;
  }
  void pause(std::chrono::milliseconds wait) override {
    pauses.push_back(wait);
    justClosed_ = false;
  }

 private:
  bool justClosed_ = false;
};

TEST(DisplayProbe, ARefusedConnectionIsTriedAgainAfterAShortPause) {
  FakeDisplay display;
  display.refusals = 2;
  DisplayProbe probe(display);
  EXPECT_TRUE(probe.hold());
  EXPECT_TRUE(probe.holding());
  EXPECT_EQ(display.opens, 3);
  EXPECT_EQ(display.pauses, std::vector<std::chrono::milliseconds>(2, DisplayProbe::kPause));
  EXPECT_TRUE(probe.hold());  // the held connection serves again
  EXPECT_EQ(display.opens, 3);
  probe.release();
  EXPECT_FALSE(probe.holding());
  EXPECT_EQ(display.closes, 1);
  probe.release();
  EXPECT_EQ(display.closes, 1);
}

TEST(DisplayProbe, ADisplayThatNeverOpensOrIsNotNamedIsNotHeld) {
  FakeDisplay refusing;
  refusing.refusals = 1000;
  DisplayProbe probe(refusing);
  EXPECT_FALSE(probe.hold());
  EXPECT_FALSE(probe.holding());
  EXPECT_EQ(refusing.opens, DisplayProbe::kAttempts);
  EXPECT_EQ(refusing.pauses.size(), static_cast<std::size_t>(DisplayProbe::kAttempts - 1));
  probe.release();
  EXPECT_EQ(refusing.closes, 0);

  // Without a display named the probe does not wait: a run without X
  // shows all its plot menus at once.
  FakeDisplay unnamed;
  unnamed.named = false;
  DisplayProbe unnamedProbe(unnamed);
  EXPECT_FALSE(unnamedProbe.hold());
  EXPECT_EQ(unnamed.opens, 0);
  EXPECT_TRUE(unnamed.pauses.empty());
}

// Window after window, as the plot cycle asks: every check comes right
// after the previous window's connection closed, and every one holds.
TEST(DisplayProbe, EveryWindowOfARunFindsItsDisplayOnAServerThatRefusesRightAfterAClose) {
  FakeDisplay display;
  display.refusesRightAfterClose = true;
  DisplayProbe probe(display);
  for (int window = 0; window < 20; ++window) {
    ASSERT_TRUE(probe.hold()) << window;
    probe.release();
  }
  EXPECT_EQ(display.closes, 20);
  EXPECT_EQ(display.pauses.size(), 19u);
}

}  // namespace
}  // namespace tolv
