#include "plots/saved_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plots/recording_plotter.h"
#include "support/output_text.h"

namespace tolv {
namespace {

using testing::linesOf;

TEST(SavedPageShape, GivesEachGeometryTheShapeOfItsLandscapePage) {
  // PLplot's PostScript page is 256 by 192 mm to the library; upright in
  // a W by L geometry, aspect A makes the drawing W wide and 3L/(4A) high.
  // Characters on a page narrower than the window's 5:3 take the
  // window's share of its area: the square root of the shapes' ratio.
  struct Case {
    const char* geometry;
    double aspect;
    double characterScale;
  };
  for (const Case& c : {Case{"600x800", 4.0 / 3.0, std::sqrt(0.8)}, Case{"600x1000", 25.0 / 12.0, 1.0},
                        Case{"600x600", 0.75, std::sqrt(0.6)}, Case{"600x1200", 3.0, 1.0}}) {
    const std::optional<SavedPageShape> shape = savedPageShape(c.geometry);
    ASSERT_TRUE(shape.has_value()) << c.geometry;
    EXPECT_NEAR(shape->aspect, c.aspect, 1e-12) << c.geometry;
    EXPECT_EQ(shape->margin, 0.02) << c.geometry;
    EXPECT_NEAR(shape->characterScale, c.characterScale, 1e-12) << c.geometry;
  }
  for (const char* bad : {"", "600", "600x", "x800", "0x800", "600x-800", "600 x 800", "600x800+10+10"}) {
    EXPECT_FALSE(savedPageShape(bad).has_value()) << bad;
  }
}

TEST(WindowSizeScale, MakesThePagesCharactersTheWindowsShareOfThePanelForAnyRows) {
  // The window: 4 mm characters on a 150 mm page (1000 by 600 pixels at 4
  // a mm). The upright 600x800 page as PLplot's PostScript device reports
  // it: 3.35876 mm characters on a 191.936 mm page; both shrink their
  // characters with the square root of the rows of panels.
  const double expected = (4.0 / 150.0) / (3.35876 / 191.936);
  for (int rows : {1, 2, 4, 5}) {
    const double character = 3.35876 / std::sqrt(static_cast<double>(rows));
    const double panel = 191.936 / rows;
    const std::optional<double> scale = windowSizeScale({character, character}, {0.0, 255.936, 0.0, panel}, rows);
    ASSERT_TRUE(scale.has_value()) << rows;
    EXPECT_NEAR(*scale, expected, 1e-9) << rows;
  }
  EXPECT_NEAR(expected, 1.52386, 1e-5);
  // Nothing to scale from: no panel yet, or no character height.
  EXPECT_FALSE(windowSizeScale({3.0, 3.0}, {}, 1).has_value());
  EXPECT_FALSE(windowSizeScale({0.0, 0.0}, {0.0, 256.0, 0.0, 192.0}, 1).has_value());
  EXPECT_FALSE(windowSizeScale({NAN, NAN}, {0.0, 256.0, 0.0, 192.0}, 1).has_value());
}

TEST(SavedPagePlotter, ScalesTheDefaultSizesOnceAfterTheFirstPanelOfEachDrawing) {
  RecordingPlotter recorder;
  recorder.characterHeight = {2.0, 2.0};
  recorder.subpage = {0.0, 200.0, 0.0, 75.0};  // two rows of 150 mm
  SavedPagePlotter page(recorder);
  for (int drawing = 0; drawing < 2; ++drawing) {
    recorder.clear();
    page.init();
    page.ssub(1, 2);
    page.adv(0);
    page.mtex("b", -30.0, 0.5, 0.5, "title");
    page.adv(0);
    page.end();
    // Window: 4/sqrt(2) mm characters on a 75 mm panel; page: 2 mm on 75 mm.
    const std::string scale = "1.41421";
    EXPECT_EQ(linesOf(recorder.transcript()),
              (std::vector<std::string>{"plinit()", "plssub(1, 2)", "pladv(0)", "plgchr()", "plgspa()",
                                        "plschr(0, " + scale + ")", "plsmaj(0, " + scale + ")",
                                        "plsmin(0, " + scale + ")", "plssym(0, " + scale + ")",
                                        "plmtex(b, title, -30, 0.5, 0.5)", "pladv(0)", "plend()"}))
        << "drawing " << drawing;
  }
  // On a narrower page: characters 0.8 of the window's, every text as far
  // from the frame as in the window (pllab as its three plmtex calls).
  recorder.clear();
  SavedPagePlotter narrow(recorder, {.characterScale = 0.8});
  narrow.init();
  narrow.ssub(1, 1);
  recorder.subpage = {0.0, 200.0, 0.0, 150.0};
  recorder.characterHeight = {4.0, 4.0};
  narrow.adv(0);
  narrow.lab("Years", "Indices", " ");
  narrow.mtex("b", -28.0, 0.06, 0.0, "legend");
  EXPECT_EQ(linesOf(recorder.transcript()),
            (std::vector<std::string>{"plinit()", "plssub(1, 1)", "pladv(0)", "plgchr()", "plgspa()", "plschr(0, 0.8)",
                                      "plsmaj(0, 1)", "plsmin(0, 1)", "plssym(0, 1)", "plmtex(t,  , 2.5, 0.5, 0.5)",
                                      "plmtex(b, Years, 4, 0.5, 0.5)", "plmtex(l, Indices, 6.25, 0.5, 0.5)",
                                      "plmtex(b, legend, -35, 0.06, 0)"}));

  // A plotter that knows no sizes is left with its own.
  RecordingPlotter unknown;
  SavedPagePlotter blank(unknown);
  blank.init();
  blank.ssub(1, 1);
  blank.adv(0);
  EXPECT_EQ(linesOf(unknown.transcript()),
            (std::vector<std::string>{"plinit()", "plssub(1, 1)", "pladv(0)", "plgchr()", "plgspa()"}));
}

}  // namespace
}  // namespace tolv
