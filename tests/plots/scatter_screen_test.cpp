/*
 * Tests the scatter screen's text and drawing in three parts. The first part covers how free-form
 * reals are formatted and how the fixed-length regression title is built. The second covers the
 * range scan over the points, with the TwoGroups fixture standing in for both groups. The third
 * drives scatplt through a ScreenRun with scripted answers and inspects the recorded drawings,
 * lines, texts and console output.
 */
#include "plots/scatter_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/build_limits.h"
#include "common/text_helpers.h"
#include "plots/drawn_items.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::ScreenRun;

// The cases show the rule: fixed form with six significant digits for magnitudes from 0.1 to below
// a million, with a trailing point when no decimals remain ("123456."); exponent form below 0.1,
// from a million up, and for zero.
TEST(FreeFormReal, SixSignificantDigitsInFixedOrExponentForm) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.123456789f, "0.123457"},  // 0.1 to 1: six decimals
      {-0.5f, "-0.500000"},
      {1.5f, "1.50000"},
      {12.3456789f, "12.3457"},  // 10 to 100: four decimals
      {123456.0f, "123456."},
      {0.0123456f, "1.23456E-02"},  // below 0.1: exponent form
      {2.5e6f, "2.50000E+06"},      // a million and above
      {0.0f, "0.00000E+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(freeFormReal(c.v), c.text) << c.v;
}

TEST(ScatterTitle, IsFiftyFiveCharactersAndFitsThreeExponentForms) {
  // The first argument is the intercept, the second the slope and the third Rho, and fixedField
  // pads the text to kScatterTitleLength.
  EXPECT_EQ(scatterTitle(-1.25f, 0.75f, 0.5f),
            fixedField("Y=-1.25000 + 0.750000(x)  Rho= 0.500000", kScatterTitleLength));
  // With three exponent forms the text runs to 51 characters and still fits the field whole, so
  // only its prefix is compared (rfind at 0 equals 0).
  const std::string wide = scatterTitle(-1.5e-7f, -2.5e-9f, -0.0123f);
  EXPECT_EQ(wide.size(), kScatterTitleLength);
  EXPECT_EQ(wide.rfind("Y=-1.50000E-07 + -2.50000E-09(x)  Rho= -1.23000E-02", 0), 0u);
}

// Two groups of three points; the second group's last spread is -999,
// which is no marker to this screen.
struct TwoGroups {
  YearMatrix x{6000, 2, 0.0f};
  YearMatrix y{6000, 2, 0.0f};
  float slope[2] = {0.5f, 0.25f};
  float icpt[2] = {0.0f, 1.0f};
  int npts[2] = {3, 3};
  TwoGroups() {
    const float lx[2][3] = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
    const float ly[2][3] = {{0.6f, 1.0f, 1.4f}, {1.9f, 2.4f, 2.2f}};
    for (int g = 0; g < 2; ++g) {
      for (int k = 0; k < 3; ++k) {
        x(k, g) = lx[g][k];
        y(k, g) = ly[g][k];
      }
    }
    // x(3, 0) = 100 lies in row 3, past npts[0] = 3, so x.max below stays 6.
    x(3, 0) = 100.0f;  // past npts: neither scanned nor drawn
  }
  // The last three fields give the title's Rho, intercept and slope, in that order: 0.9, 0.1 and
  // 0.5 become "Y=0.100000 + 0.500000(x)  Rho= 0.900000" in the screen test.
  ScatterInput input() const { return {&x, &y, slope, icpt, npts, 2, 0.9f, 0.1f, 0.5f}; }
};

TEST(ScatterRanges, EveryPointCountsAndTheFittedLinesDoNot) {
  TwoGroups t;
  // This is the second group's third point, inside npts, so the scan takes kMissingValue as its y
  // minimum.
  t.y(2, 1) = kMissingValue;
  const ScatterRanges r = scatterDataRanges(t.input(), kResetRangeStart, kResetRangeStart);
  EXPECT_EQ(r.x.min, 1.0f);
  EXPECT_EQ(r.x.max, 6.0f);
  EXPECT_EQ(r.y.min, kMissingValue) << "no missing-value test: every point counts";
  EXPECT_EQ(r.y.max, 2.4f);
}

TEST(ScatterScreen, SixPointsTwoSegmentsOverTheirOwnLevelsAndAnEditedCurveColour) {
  const TwoGroups t;
  ScatterScreen screen(BuildLimits{9000, 3000});
  // The answers pick menu item 5, the curve colour, give it 3, replot with 0, send 23, which draws
  // the unknown-option note, and end with an empty line; this gives the two drawings checked
  // below.
  ScreenRun run({"5", "3", "0", "23", ""}, singleProfile());
  screen.scatplt(t.input(), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  // ticit: x 1..6 gives 5 with 51 minor; y 0.6..2.4 rounds the top to 2.5.
  const std::vector<double>& w = d[0].windows.at(0);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(w[1], 6.0);
  EXPECT_FLOAT_EQ(static_cast<float>(w[2]), 0.6f);
  EXPECT_FLOAT_EQ(static_cast<float>(w[3]), 2.5f);
  EXPECT_EQ(d[0].axes[0][2], 5.0);
  EXPECT_EQ(d[0].axes[0][3], 51.0);
  for (std::size_t n = 0; n < 2; ++n) {
    ASSERT_EQ(d[n].lines.size(), 4u);
    for (std::size_t g = 0; g < 2; ++g) {
      // Each group adds two lines in turn: its points first, then its fitted segment.
      const testing::DrawnLine& p = d[n].lines[2 * g];
      const testing::DrawnLine& l = d[n].lines[2 * g + 1];
      EXPECT_TRUE(p.points);
      EXPECT_EQ(p.symbol, 1);
      EXPECT_EQ(p.colour, 15) << "points keep color[0]";
      EXPECT_EQ(p.width, 2.0);
      EXPECT_EQ(p.x.size(), 3u);
      EXPECT_FALSE(l.points);
      EXPECT_EQ(l.colour, n == 0 ? 1 : 3) << "lines take color[1]";
      EXPECT_EQ(l.width, 2.0);
      EXPECT_EQ(l.x, p.x) << "each segment runs through its own group's levels only";
    }
  }
  // Group 1's third point, x = 6: 0.25 × 6 + 1 = 2.5.
  EXPECT_EQ(d[0].lines[3].y[2], static_cast<double>(0.25f * 6.0f + 1.0f)) << "fitted in 32-bit arithmetic";
  ASSERT_EQ(d[0].texts.size(), 1u);
  EXPECT_EQ(d[0].texts[0].texts,
            (std::vector<std::string>{"log(LEVEL)", "log(SPREAD)", "Y=0.100000 + 0.500000(x)  Rho= 0.900000"}));
  const std::string& out = run.console.output();
  // rfind with start 0 tests for a prefix: the note is the very first output.
  EXPECT_EQ(out.rfind("\n from scatplt\n", 0), 0u) << "the set-up note comes before the menu";
  EXPECT_NE(out.find("unknown option re-enter a valid request"), std::string::npos);
}

}  // namespace
}  // namespace tolv
