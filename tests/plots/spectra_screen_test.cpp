/*
 * Tests how SpectraScreen::plt6 draws two power spectra from a SpectrumTable against frequency,
 * with log10 power on the y axis. Each test builds a table with tableOf and runs the screen
 * through a ScreenRun whose scripted answers drive the menu. It then checks the recorded drawings:
 * the plot window, the axis tick steps, the legend texts and colours, and the points of each line.
 */
#include "plots/spectra_screen.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::DrawnLine;
using testing::DrawnText;
using testing::ScreenRun;

// A table of `rows` frequencies k / (2 (rows - 1)), rising from 0 to 0.5,
// with the given powers.
SpectrumTable tableOf(const std::vector<float>& p0, const std::vector<float>& p1) {
  // The row count comes from p0 alone, so p1 must be at least as long. With a single row the
  // divisor below becomes 0.
  const int rows = static_cast<int>(p0.size());
  SpectrumTable t(2001);
  t.setRows(rows);
  for (int k = 0; k < rows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // With eleven rows the divisor is 20, so row 1 sits at 0.05 and row 10 at 0.5.
    t.frequency()[i] = static_cast<float>(k) / static_cast<float>(2 * (rows - 1));
    t.power(0)[i] = p0[i];
    t.power(1)[i] = p1[i];
  }
  return t;
}

// Widened to double so the result compares exactly with the drawn y values. It is only meaningful
// for positive powers, since 0 gives minus infinity and a negative power gives NaN.
std::vector<double> log10s(const std::vector<float>& p) {
  std::vector<double> out;
  for (const float v : p) out.push_back(static_cast<double>(std::log10(v)));
  return out;
}

// Powers from 0.01 to 100 over frequencies 0 to 0.5 (eleven rows).
const std::vector<float> kFirst = {100.0f, 50.0f, 10.0f, 5.0f, 1.0f, 0.5f, 0.2f, 0.1f, 0.05f, 0.02f, 0.01f};
const std::vector<float> kSecond = {20.0f, 10.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.9f, 0.7f, 0.5f, 0.3f, 0.2f};

TEST(SpectraScreen, WholeTableOnALogScaleWithBlueAndRedSpectraAndLegendsAboveTheFrame) {
  const SpectrumTable t = tableOf(kFirst, kSecond);
  SpectraScreen screen(BuildLimits{});
  // The single empty answer leaves the screen after the first drawing.
  ScreenRun run({""});
  // Passing every row of the table plots the whole frequency range.
  screen.plt6({&t, t.rows(), "STD Power Spectrum", "SSF Power Spectrum"}, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].subpages, (std::vector<double>{1, 1}));
  // x 0..0.5: major 0.1, 10 minor; log powers -2..2, the top rounded up to
  // 2.5, a width of 4.5: major 2, 4 minor.
  ASSERT_EQ(d[0].windows.size(), 1u);
  EXPECT_EQ(d[0].windows[0], (std::vector<double>{0.0, 0.5, -2.0, 2.5}));
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].axes[0][2]), 0.1f);
  EXPECT_EQ(d[0].axes[0][3], 10.0);
  EXPECT_EQ(d[0].axes[0][4], 2.0);
  EXPECT_EQ(d[0].axes[0][5], 4.0);

  ASSERT_EQ(d[0].texts.size(), 3u);
  EXPECT_EQ(d[0].texts[0].texts, (std::vector<std::string>{"Frequency (cycles/yr.)", "log10 Power", " "}));
  const DrawnText& leg1 = d[0].texts[1];
  const DrawnText& leg2 = d[0].texts[2];
  EXPECT_EQ(leg1.texts, (std::vector<std::string>{"rv", "STD Power Spectrum"}));
  EXPECT_EQ(leg1.numbers, (std::vector<double>{-43.25, 1.065, 0.0}));
  EXPECT_EQ(leg1.colour, kColourBlue);
  EXPECT_EQ(leg2.texts, (std::vector<std::string>{"rv", "SSF Power Spectrum"}));
  EXPECT_EQ(leg2.numbers, (std::vector<double>{-19.25, 1.065, 0.0}));
  EXPECT_EQ(leg2.colour, kColourRed);

  ASSERT_EQ(d[0].lines.size(), 2u);
  const DrawnLine& first = d[0].lines[0];
  EXPECT_EQ(first.colour, kColourBlue);
  EXPECT_EQ(first.width, 1.0);
  ASSERT_EQ(first.x.size(), 11u);
  EXPECT_EQ(first.x[10], 0.5);
  EXPECT_EQ(first.y, log10s(kFirst));
  EXPECT_EQ(d[0].lines[1].colour, kColourRed);
  EXPECT_EQ(d[0].lines[1].y, log10s(kSecond));
}

TEST(SpectraScreen, LowFrequencyRowsOnlyAndAnEditedLineColourTakesSpectrumAndLegendTogether) {
  const SpectrumTable t = tableOf(kFirst, kSecond);
  SpectraScreen screen(BuildLimits{});
  // Line colour 3, a replot, an item this screen does not offer, leave.
  ScreenRun run({"4", "3", "0", "23", ""});
  // Only three rows are plotted (frequencies 0, 0.05 and 0.1), so the x window ends at 0.1.
  screen.plt6({&t, 3, "RAW >10Yr Spectrum", "SSF >10Yr Spectrum"}, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  // Frequencies 0..0.1: major 0.02 with 5 minor.
  EXPECT_EQ(d[0].windows[0][0], 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].windows[0][1]), 0.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].axes[0][2]), 0.02f);
  EXPECT_EQ(d[0].axes[0][3], 5.0);
  EXPECT_EQ(d[0].lines[0].x.size(), 3u);
  EXPECT_EQ(d[0].lines[1].x.size(), 3u);

  // The second drawing shows the edited colour on the first spectrum and its legend only. The
  // second spectrum keeps red.
  EXPECT_EQ(d[1].lines[0].colour, 3);
  EXPECT_EQ(d[1].texts[1].colour, 3);
  EXPECT_EQ(d[1].texts[1].numbers[0], -43.25) << "a replot places the legends where the first drawing did";
  EXPECT_EQ(d[1].texts[2].numbers[0], -19.25);
  EXPECT_EQ(d[1].lines[1].colour, kColourRed);
  EXPECT_NE(run.console.output().find("unknown option re-enter a valid request"), std::string::npos);
}

// A smoothed estimate can fall to 0 or below, where there is no logarithm:
// the line breaks there and the axis takes the range of the others.
TEST(SpectraScreen, PowersWithoutALogarithmBreakTheLineAndLeaveTheRangeAlone) {
  std::vector<float> p0 = kSecond;
  // Rows 3, 4 and 8 get a zero, a negative and a NaN power, none of which has a finite logarithm.
  p0[3] = 0.0f;
  p0[4] = -0.5f;
  p0[8] = std::numeric_limits<float>::quiet_NaN();
  const SpectrumTable t = tableOf(p0, kSecond);
  SpectraScreen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt6({&t, t.rows(), "STD Power Spectrum", "SSF Power Spectrum"}, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 1u);
  // log10 of 0.2 .. 20: the range of the finite logarithms of both spectra.
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].windows[0][2]), std::log10(0.2f));
  ASSERT_EQ(d[0].lines.size(), 4u) << "rows 0-2, 5-7 and 9-10 of the first spectrum, then the second whole";
  EXPECT_EQ(d[0].lines[0].x.size(), 3u);
  EXPECT_EQ(d[0].lines[1].x.size(), 3u);
  // The second piece starts at row 5, whose frequency is 5/20 = 0.25.
  EXPECT_EQ(d[0].lines[1].x[0], 0.25);
  EXPECT_EQ(d[0].lines[2].x.size(), 2u);
  EXPECT_EQ(d[0].lines[3].x.size(), 11u);
  for (const DrawnLine& l : d[0].lines) {
    for (const double y : l.y) EXPECT_TRUE(std::isfinite(y));
  }
}

}  // namespace
}  // namespace tolv
