// The time-series screens on the real PLplot library: each saved as
// PostScript through the cycle's save and rendered with Ghostscript, and
// one on the X11 window device of a private Xvfb server.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/series_set.h"
#include "plots/curve_screens.h"
#include "plots/eps_file.h"
#include "plots/history_screens.h"
#include "plots/matrix_screens.h"
#include "plots/nm046_fixture.h"
#include "plots/plplot_plotter.h"
#include "plots/regional_curve_screens.h"
#include "plots/scatter_screen.h"
#include "plots/spectra_screen.h"
#include "plots/window_test_plotter.h"
#include "support/scratch_dir.h"
#include "support/x_display_session.h"

namespace tolv {
namespace {

using testing::BoundingBox;

// Synthetic curves for the screens that take whole-span series.
struct Waves {
  static constexpr int kYears = 300;
  std::vector<float> y1, y2, ones = std::vector<float>(kYears, 1.0f);
  YearMatrix iterations{kYears, 4, kMissingValue};
  Waves() {
    for (int k = 0; k < kYears; ++k) {
      const float t = static_cast<float>(k) / 20.0f;
      y1.push_back(1.0f + 0.3f * std::sin(t));
      y2.push_back(1.0f + 0.2f * std::cos(t));
      for (int j = 0; j < 4; ++j) iterations(k, j) = 1.0f + 0.1f * static_cast<float>(j) * std::sin(t + static_cast<float>(j));
    }
  }
};

struct PowerGroups {
  YearMatrix x{10, 3, 0.0f}, y{10, 3, 0.0f};
  float slope[3] = {0.8f, 1.1f, 0.6f};
  float icpt[3] = {-1.0f, -1.2f, -0.8f};
  int npts[3] = {6, 6, 6};
  PowerGroups() {
    for (int g = 0; g < 3; ++g) {
      for (int k = 0; k < 6; ++k) {
        const float level = 0.5f * static_cast<float>(g) + 0.2f * static_cast<float>(k);
        x(k, g) = level;
        y(k, g) = slope[g] * level + icpt[g] + (k % 2 == 0 ? 0.05f : -0.05f);
      }
    }
  }
};

struct SavedScreen {
  const char* name;
  bool blue;              // the drawing has blue lines
  const char* xlab;       // the x axis's label (pllab)
  std::function<void(PlotSession&)> show;
};

// A program's PostScript geometry, and the shape of its page (width
// over height of the drawing: 800 by 600 and 1000 by 600, upright).
struct SavingProgram {
  const ProgramProfile& profile;
  int width, height;
  double shape;
};

// Both programs, each with the page it saves.
const std::array<SavingProgram, 2>& savingPrograms() {
  static const std::array<SavingProgram, 2> programs = {SavingProgram{batchProfile(), 600, 800, 4.0 / 3.0},
                                                        SavingProgram{singleProfile(), 600, 1000, 5.0 / 3.0}};
  return programs;
}

TEST(ScreenPostScript, EachScreenSavesAnUprightEpsThatFitsA4AndLetterInEachProgram) {
  if (!testing::programOnPath("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const testing::Nm046 nm;
  ASSERT_EQ(nm.count, 8) << "nm046.rwl holds 8 series";
  ASSERT_EQ(nm.years[nm.count].first, 1681);
  const Waves w;
  const PowerGroups pg;
  const BuildLimits batch{}, single{9000, 3000};

  Plot1Screen plot1(batch);
  Plt2Screen plt2(batch);
  SpaghettiScreen spaghetti(batch);
  Linguine2Screen linguine2(batch);
  ScatterScreen scatplt(single);
  SpectraScreen plt6(single);
  // Spectra of a red-noise-like series: power falling with frequency.
  SpectrumTable spectra(3001);
  spectra.setRows(201);
  for (std::size_t k = 0; k < 201; ++k) {
    const float f = static_cast<float>(k) / 400.0f;
    spectra.frequency()[k] = f;
    spectra.power(0)[k] = 1.0f / (0.01f + f);
    spectra.power(1)[k] = 0.5f / (0.02f + f) * (1.0f + 0.2f * std::sin(40.0f * f));
  }
  Plt1Screen plt1(batch);
  Plt3Screen plt3(batch);
  Plt4Screen plt4(batch);
  Plt5Screen plt5(batch);
  RegionalCurveHistory history(batch.maxYears);
  for (int c = 0; c < 8; ++c) history.add(c == 7 ? w.y2 : w.y1, w.y2, 1, Waves::kYears);  // a full 2 by 4 grid
  const std::vector<std::string> ids(static_cast<std::size_t>(nm.count), "644081  ");
  const std::vector<int> pith(static_cast<std::size_t>(nm.count), 0);
  bool keepPlotting = true;
  const SavedScreen screens[] = {
      {"plot1", true, "Years",
       [&](PlotSession& s) {
         plot1.plot1({w.y1, w.y2, w.ones, 1690, "Years", "Indices",
                      "Original Vs. Running RBAR Stabilized Standard Indices", "Original STD Chronology",
                      "Stable STD Chronology", 2},
                     s); }},
      {"plt2", false, "Calendar Year",
       [&](PlotSession& s) { plt2.plt2({&nm.indices, &nm.years, nm.count, kMissingValue}, s); }},
      {"spaghetti", true, "Years",
       [&](PlotSession& s) {
         spaghetti.spaghetti({&w.iterations, w.ones, Waves::kYears, 4, 1690, "Years", "Indices",
                              "Signal Free Chronology Iterations: 30-Yr Splines", " Iteration:   0",
                              "  Iteration:   3", 4},
                             s); }},
      {"linguine2", true, "Years",
       [&](PlotSession& s) {
         linguine2.linguine2({&nm.widths, &nm.indices, w.ones, nm.count, &nm.years, "Years", "Measurements",
                              "Original and Final Signal Free Indices", "Iteration:   0", "Iteration:   5"},
                             s); }},
      {"scatplt", false, "log(LEVEL)",
       [&](PlotSession& s) {
         scatplt.scatplt({&pg.x, &pg.y, pg.slope, pg.icpt, pg.npts, 3, 0.93f, -1.02f, 0.87f}, s); }},
      {"plt6", true, "Frequency (cycles/yr.)",
       [&](PlotSession& s) { plt6.plt6({&spectra, 201, "STD Power Spectrum", "SSF Power Spectrum"}, s); }},
      {"plt1", false, "Biological Year",
       [&](PlotSession& s) { plt1.plt1({w.y1, w.y2, 1, Waves::kYears, kMissingValue, "Initial RC and MVF fit", 0}, s); }},
      {"plt3", true, "Biological Year",
       [&](PlotSession& s) {
         plt3.plt3({nm.widths.column(0), nm.widths.column(0), w.y2, &nm.years, kMissingValue, Waves::kYears, 0,
                    nm.years[0].count, ids, "Iteration #   3", pith, 0},
                   keepPlotting, s); }},
      {"plt4", false, "Biological Year",
       [&](PlotSession& s) { plt4.plt4({&history, Waves::kYears, history.count(), 0, kMissingValue}, s); }},
      {"plt5", true, "Biological Year",
       [&](PlotSession& s) { plt5.plt5({&history, Waves::kYears, history.count(), 0, kMissingValue}, s); }},
  };

  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  testing::ScopedDisplay noDisplay(nullptr);
  for (const SavingProgram& program : savingPrograms()) {
  for (const SavedScreen& screen : screens) {
    const std::string name = std::string(program.profile.programName) + " " + screen.name;
    const std::filesystem::path eps = name + ".ps";
    std::filesystem::remove(eps);
    PlplotPlotter plotter;
    ScriptedConsole console({"s", eps.string(), ""});
    PlotSession session{plotter, console, program.profile};
    screen.show(session);

    const std::optional<BoundingBox> box = testing::epsBoundingBox(eps);
    ASSERT_TRUE(box.has_value()) << name;
    const testing::PageSize pageSize = testing::epsPageSize(eps);
    EXPECT_EQ(pageSize.hsize, program.height) << name;
    EXPECT_EQ(pageSize.vsize, program.width) << name;
    // The drawing fits an A4 and a Letter page whole, upright: its x label
    // reads across the page (turned on its side it stood at 90 degrees).
    EXPECT_GE(box->llx, 0) << name;
    EXPECT_GE(box->lly, 0) << name;
    EXPECT_LE(box->urx, testing::kPaperWidth) << name;
    EXPECT_LE(box->ury, testing::kPaperHeight) << name;
    EXPECT_EQ(testing::epsTextAngle(eps, screen.xlab), 0.0) << name;
    // The drawing spans the page's width but for a margin of 12 points on
    // each side, in the shape of the program's page, and the bounding box
    // lies inside it.
    const std::optional<BoundingBox> area = testing::epsDrawingArea(eps);
    ASSERT_TRUE(area.has_value()) << name;
    EXPECT_NEAR(area->llx, 12, 1) << name;
    EXPECT_NEAR(area->urx, program.width - 12, 1) << name;
    EXPECT_NEAR(static_cast<double>(area->width()) / area->height(), program.shape, 0.01) << name;
    EXPECT_GE(box->llx, area->llx) << name;
    EXPECT_GE(box->lly, area->lly) << name;
    EXPECT_LE(box->urx, area->urx) << name;
    EXPECT_LE(box->ury, area->ury) << name;

    const std::filesystem::path png = eps.string() + ".png";
    ASSERT_EQ(testing::ghostscript("png16m", eps, png), 0) << name;
    const testing::ImageSize size = testing::pngSize(png);
    EXPECT_NEAR(size.width, box->width(), 1) << name;
    EXPECT_NEAR(size.height, box->height(), 1) << name;
    const std::filesystem::path ppm = eps.string() + ".ppm";
    ASSERT_EQ(testing::ghostscript("ppmraw", eps, ppm), 0) << name;
    // On the whole page all ink lies inside the bounding box.
    const std::filesystem::path page = eps.string() + ".page.ppm";
    ASSERT_EQ(testing::ghostscriptPage(eps, page, program.width, program.height), 0) << name;
    const testing::InkBox ink = testing::inkBox(page);
    ASSERT_GE(ink.left, 0) << name;
    const int inkTop = ink.height - ink.top;        // in points from the page's foot
    const int inkBottom = ink.height - 1 - ink.bottom;
    EXPECT_LE(box->llx, ink.left) << name;
    EXPECT_GE(box->urx, ink.right) << name;
    EXPECT_LE(box->lly, inkBottom) << name;
    EXPECT_GE(box->ury, inkTop) << name;
    std::filesystem::remove(page);
    EXPECT_GT(testing::redPixels(ppm), 50) << name;
    if (screen.blue) {
      EXPECT_GT(testing::bluePixels(ppm), 50) << name;
    }
    std::filesystem::remove(ppm);
  }
  }
}

// Mended: in the saved file as on the screen, a 4,655-year axis from
// -2649 was labelled in thousands ("-3.0 ... 2.4" and an "(x10^3)" that
// overlapped the last label), and 0.25 steps with one decimal. Calendar
// years are plain whole years now and every label names its tick.
TEST(ScreenPostScript, LongYearAxesArePlainYearsAndQuarterStepsHaveTwoDecimals) {
  if (!testing::programOnPath("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  constexpr int kYears = 4655;
  std::vector<float> y1, y2;
  for (int k = 0; k < kYears; ++k) {
    y1.push_back(-0.2f + 0.04f * static_cast<float>(k % 50));
    y2.push_back(0.8f + 0.1f * std::sin(static_cast<float>(k) / 30.0f));
  }
  const std::vector<float> ones(kYears, 1.0f);
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  testing::ScopedDisplay noDisplay(nullptr);
  for (const ProgramProfile* profile : {&batchProfile(), &singleProfile()}) {
    const std::filesystem::path eps = std::string(profile->programName) + " years.ps";
    Plot1Screen screen(profile->limits);
    PlplotPlotter plotter;
    ScriptedConsole console({"s", eps.string(), ""});
    PlotSession session{plotter, console, *profile};
    screen.plot1({y1, y2, ones, -2649, "Years", "Indices", "Long Chronology", "", "", 2}, session);

    const std::vector<testing::EpsText> texts = testing::epsTexts(eps);
    auto shown = [&texts](const std::string& t) {
      return std::ranges::find(texts, t, &testing::EpsText::text) != texts.end();
    };
    // x: scale(-2649, 2005) = -3000, 600, 2400; y: scale(-0.2, 1.76) = -0.25, 0.25, 2.0.
    for (const char* year : {"-3000", "-2400", "-1800", "-1200", "-600", "0", "600", "1200", "1800", "2400"}) {
      EXPECT_TRUE(shown(year)) << profile->programName << ": " << year;
    }
    for (const char* index : {"-0.25", "0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"}) {
      EXPECT_TRUE(shown(index)) << profile->programName << ": " << index;
    }
    for (const testing::EpsText& t : texts) {
      EXPECT_EQ(t.text.find("x10"), std::string::npos) << profile->programName << ": " << t.text;
      EXPECT_NE(t.text, "0.3") << profile->programName;
    }
  }
}

// Mended: the saved page's characters were smaller than the window's,
// relative to the drawing, so the title and the legends, placed in
// character heights above the frame's foot, stood inside the frame over
// the curves; and the single-file program's drawing was nearly square.
// On each program's page now they stand above the frame's top, and the
// frame has the page's shape (5:3 or 4:3, as the viewport's 0.795 by 0.7
// of it).
TEST(ScreenPostScript, TheTitleAndLegendsStandAboveTheFrameAndTheFrameHasThePagesShape) {
  const Waves w;
  testing::ScopedCurrentDir inOutputDir(testing::testOutputDir());
  testing::ScopedDisplay noDisplay(nullptr);
  for (const SavingProgram& program : savingPrograms()) {
    const std::string name(program.profile.programName);
    const std::filesystem::path eps = name + " titled.ps";
    Plot1Screen screen(program.profile.limits);
    PlplotPlotter plotter;
    ScriptedConsole console({"s", eps.string(), ""});
    PlotSession session{plotter, console, program.profile};
    screen.plot1({w.y1, w.y2, w.ones, 1690, "Iterations", "Absolute Differences",
                  "Iteration Convergence Statistics, Iter =  24", "   Mean ABS Diff Test", "Median ABS Diff Test", 2},
                 session);

    const testing::EpsFrame frame = testing::epsFrame(eps);
    ASSERT_GT(frame.height(), 100.0) << name;
    EXPECT_NEAR(frame.width() / frame.height(), program.shape * (0.92 - 0.125) / (0.85 - 0.15), 0.02) << name;
    int above = 0;
    for (const testing::EpsText& text : testing::epsTexts(eps)) {
      if (text.text != "Iteration Convergence Statistics, Iter =  24" && text.text != "   Mean ABS Diff Test" &&
          text.text != "Median ABS Diff Test") {
        continue;
      }
      // The lowest point of a Helvetica text lies a quarter of its font
      // size below its baseline.
      EXPECT_GT(text.y - 0.25 * text.size, frame.top) << name << ": " << text.text;
      ++above;
    }
    EXPECT_EQ(above, 3) << name;
  }
}

// plot1 on the X11 window device: the page in a 1000 by 600 window, a
// replot giving a second page, and the menu in between.
TEST(ScreenWindow, Plot1DrawsA1000By600PageAndReplotsOnTheWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!testing::programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::XvfbSession server;
  testing::ScopedDisplay display(server.display().c_str());
  const Waves w;
  Plot1Screen screen(BuildLimits{});
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({"0", ""});
  PlotSession session{plotter, console, batchProfile()};
  {
    testing::PageDismisser dismisser(server, testing::testOutputDir(), plotter.waitingPage);
    screen.plot1({w.y1, w.y2, w.ones, 1690, "Years", "Indices", "Original Vs. Running RBAR Stabilized Standard Indices",
                  "Original STD Chronology", "Stable STD Chronology", 2},
                 session);
    dismisser.finish();
    EXPECT_EQ(dismisser.pages(), 2);
    ASSERT_EQ(dismisser.geometries().size(), 2u);
    EXPECT_EQ(dismisser.geometries()[0], "1000x600");
    EXPECT_EQ(dismisser.geometries()[1], "1000x600");
  }
  EXPECT_EQ(console.errors(), std::string(kWindowWaitNotice) + std::string(kWindowWaitNotice));
  EXPECT_NE(console.output().find("| curve  color       [5]  max. y          [16] |"), std::string::npos);
}

// The saved page is the window's picture: the title and the first
// legend stand as far above the frame's top, in heights of the frame, on
// the window and on each program's page.
TEST(ScreenWindow, TheSavedPageHasTheTitleAndLegendWhereTheWindowHasThem) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "gs"}) {
    if (!testing::programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::XvfbSession server;
  testing::ScopedDisplay display(server.display().c_str());
  const Waves w;
  const std::filesystem::path dir = testing::testOutputDir();
  testing::ScopedCurrentDir inOutputDir(dir);
  std::optional<testing::TextPlacement> window;
  for (const SavingProgram& program : savingPrograms()) {
    const std::string name(program.profile.programName);
    const std::filesystem::path eps = name + ".ps";
    Plot1Screen screen(program.profile.limits);
    testing::WindowTestPlotter plotter;
    ScriptedConsole console({"s", eps.string(), ""});
    PlotSession session{plotter, console, program.profile};
    std::filesystem::path shot;
    {
      testing::PageDismisser dismisser(server, dir / name, plotter.waitingPage);
      std::filesystem::create_directories(dir / name);
      screen.plot1({w.y1, w.y2, w.ones, 1690, "Years", "Indices", "Original Vs. Running RBAR Stabilized Standard Indices",
                    "Original STD Chronology", "Stable STD Chronology", 2},
                   session);
      dismisser.finish();
      ASSERT_EQ(dismisser.pages(), 1) << name;
      shot = dismisser.shots().at(0);
    }
    if (!window) {
      const std::filesystem::path ppm = dir / "window.ppm";
      ASSERT_EQ(testing::runCommand("convert '" + shot.string() + "' ppm:'" + ppm.string() + "'").status, 0);
      const std::optional<testing::PpmImage> image = testing::readPpm(ppm);
      ASSERT_TRUE(image.has_value());
      window = testing::textPlacement(*image);
      ASSERT_TRUE(window.has_value());
      // Above the frame, as the window has always shown them.
      EXPECT_GT(window->legendBottom, 0.0);
      EXPECT_GT(window->titleTop, window->legendTop);
    }
    const std::filesystem::path page = dir / (name + ".ppm");
    ASSERT_EQ(testing::ghostscriptPage(eps, page, program.width, program.height, 144), 0) << name;
    const std::optional<testing::PpmImage> image = testing::readPpm(page);
    ASSERT_TRUE(image.has_value()) << name;
    const std::optional<testing::TextPlacement> saved = testing::textPlacement(*image);
    ASSERT_TRUE(saved.has_value()) << name << ": no legend above the frame";
    EXPECT_NEAR(saved->legendBottom, window->legendBottom, 0.02) << name;
    EXPECT_NEAR(saved->legendTop, window->legendTop, 0.02) << name;
    EXPECT_NEAR(saved->titleTop, window->titleTop, 0.02) << name;
  }
}

// Mended: on the window, plt4's panels of five rows down cut their x
// labels ("Biological Year" and the tick labels) at the panel's lower
// edge. Nothing is drawn on the last pixel row of any panel now.
TEST(ScreenWindow, Plt4FitsItsLabelsInsideEveryPanel) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
    if (!testing::programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::XvfbSession server;
  testing::ScopedDisplay display(server.display().c_str());
  const Waves w;
  RegionalCurveHistory history(Waves::kYears);
  for (int c = 0; c < 10; ++c) history.add(w.y1, w.y2, 1, Waves::kYears);  // 2 by 5 panels
  Plt4Screen screen(BuildLimits{});
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({""});
  PlotSession session{plotter, console, batchProfile()};
  const std::filesystem::path dir = testing::testOutputDir();
  std::filesystem::path shot;
  {
    testing::PageDismisser dismisser(server, dir, plotter.waitingPage);
    screen.plt4({&history, Waves::kYears, history.count(), 0, kMissingValue}, session);
    dismisser.finish();
    ASSERT_EQ(dismisser.pages(), 1);
    ASSERT_EQ(dismisser.geometries().at(0), "1000x600");
    shot = dismisser.shots().at(0);
  }
  // The window stands at the top left of the screen (no window manager).
  const std::filesystem::path ppm = dir / "plt4.ppm";
  ASSERT_EQ(testing::runCommand("convert '" + shot.string() + "' -crop 1000x600+0+0 ppm:'" + ppm.string() + "'").status, 0);
  const std::optional<testing::PpmImage> image = testing::readPpm(ppm);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->height, 600);
  constexpr int kBorder = 5;  // the window's frame on the screen shot
  for (int row = 1; row <= 5; ++row) {
    const int y = row * image->height / 5 - 1;
    int ink = 0;
    for (int x = kBorder; x < image->width - kBorder; ++x) ink += image->white(x, y) ? 0 : 1;
    EXPECT_EQ(ink, 0) << "labels cut at the lower edge of panel row " << row;
  }
}

// Left of a window picture's frame: the leftmost column of the tick
// labels' ink (found on rows away from the middle, where the y axis's
// title stands), and the title's leftmost and rightmost columns left of
// that (on the rows of the middle, three character heights either way).
struct LeftOfFrame {
  int labelsLeft = -1;
  int titleLeft = -1;
  int titleRight = -1;
};

std::optional<LeftOfFrame> leftOfFrame(const testing::PpmImage& image, int characterHeight) {
  const std::optional<testing::ImageArea> area = testing::whiteArea(image);
  if (!area) return std::nullopt;
  const testing::VerticalRun frame = testing::longestDarkRun(image, *area);
  if (frame.x < 0) return std::nullopt;
  const int middle = (frame.top + frame.bottom) / 2;
  const int band = 3 * characterHeight;
  // Left of the outward ticks (3 mm, 12 pixels).
  const int labelsRight = frame.x - characterHeight * 3 / 4;
  LeftOfFrame found;
  for (int y = frame.top; y <= frame.bottom; ++y) {
    if (std::abs(y - middle) <= band) continue;
    for (int x = area->left; x < labelsRight; ++x) {
      if (image.dark(x, y) && (found.labelsLeft < 0 || x < found.labelsLeft)) found.labelsLeft = x;
    }
  }
  if (found.labelsLeft < 0) return std::nullopt;
  for (int y = middle - band; y <= middle + band; ++y) {
    for (int x = area->left; x < found.labelsLeft; ++x) {
      if (!image.dark(x, y)) continue;
      if (found.titleLeft < 0 || x < found.titleLeft) found.titleLeft = x;
      found.titleRight = std::max(found.titleRight, x);
    }
  }
  if (found.titleLeft < 0) return std::nullopt;
  return found;
}

// Mended: in the window, labels of five characters (0.600 ... 0.850 of
// an RBAR screen) ran under the y axis's title "RBAR". The title now
// stands clear of them, a visible gap between, inside the window.
TEST(ScreenWindow, TheYAxisTitleStandsClearOfFiveCharacterLabels) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
    if (!testing::programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::XvfbSession server;
  testing::ScopedDisplay display(server.display().c_str());
  const std::filesystem::path dir = testing::testOutputDir();
  testing::ScopedCurrentDir inOutputDir(dir);
  std::vector<float> rbar1, rbar2;
  for (int k = 0; k < Waves::kYears; ++k) {
    rbar1.push_back(0.725f + 0.11f * std::sin(static_cast<float>(k) / 17.0f));
    rbar2.push_back(k < 150 ? 0.83f : 0.68f);
  }
  const std::vector<float> noCurve(Waves::kYears, kNoCurveMark);
  Plot1Screen screen(BuildLimits{});
  testing::WindowTestPlotter plotter;
  ScriptedConsole console({"s", "rbar.ps", ""});
  PlotSession session{plotter, console, batchProfile()};
  std::filesystem::path shot;
  {
    testing::PageDismisser dismisser(server, dir, plotter.waitingPage);
    screen.plot1({rbar1, rbar2, noCurve, 1681, "Years", "RBAR", "Standard Indices Running Average Correlations",
                  "Running RBAR (51 Yrs)", " Constant Sample RBAR", 2},
                 session);
    dismisser.finish();
    ASSERT_EQ(dismisser.pages(), 1);
    shot = dismisser.shots().at(0);
  }
  // The labels the window shows, as the saved page writes them.
  const std::vector<testing::EpsText> texts = testing::epsTexts("rbar.ps");
  for (const char* label : {"0.600", "0.725", "0.850"}) {
    EXPECT_NE(std::ranges::find(texts, label, &testing::EpsText::text), texts.end()) << label;
  }
  const std::filesystem::path ppm = dir / "rbar.ppm";
  ASSERT_EQ(testing::runCommand("convert '" + shot.string() + "' -crop 1000x600+0+0 ppm:'" + ppm.string() + "'").status, 0);
  const std::optional<testing::PpmImage> image = testing::readPpm(ppm);
  ASSERT_TRUE(image.has_value());
  // The window's characters: 4 mm at 4 pixels a millimetre.
  constexpr int kCharacterHeight = 16;
  const std::optional<LeftOfFrame> left = leftOfFrame(*image, kCharacterHeight);
  ASSERT_TRUE(left.has_value()) << "no labels and title left of the frame";
  // Five labels' characters reach 5.5 character heights from the frame.
  const int gap = left->labelsLeft - left->titleRight - 1;
  EXPECT_GE(gap, kCharacterHeight / 4) << "the title runs into the labels";
  EXPECT_LE(gap, kCharacterHeight) << "the title stands farther out than it needs";
  EXPECT_GT(left->titleLeft, 5) << "the title is cut at the window's edge";
}

}  // namespace
}  // namespace tolv
