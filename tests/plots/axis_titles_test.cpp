#include "plots/axis_titles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/recording_plotter.h"
#include "plots/saved_page.h"
#include "plots/text_fonts.h"
#include "support/output_text.h"

namespace tolv {
namespace {

using testing::linesOf;

TEST(TextFont, MeasuresTextsAsTheDevicesDrawThem) {
  // The stroke font: digits 20 units of 20 to the character height, the
  // point 10, the minus 26.
  EXPECT_DOUBLE_EQ(kStrokeFont.length("0.725"), 4.5);
  EXPECT_DOUBLE_EQ(kStrokeFont.length("-0.5"), 3.8);
  EXPECT_DOUBLE_EQ(kStrokeFont.length(""), 0.0);
  // Helvetica: digits 0.556 em, the point 0.278, the hyphen 0.333.
  EXPECT_DOUBLE_EQ(kPostScriptFont.length("0.725"), 2.502);
  EXPECT_DOUBLE_EQ(kPostScriptFont.length("-1"), 0.889);
  // A character outside printable ASCII takes the widest one's room.
  EXPECT_DOUBLE_EQ(kStrokeFont.length("\xe9"), 1.5);
  // Descenders reach further below the line.
  EXPECT_DOUBLE_EQ(kStrokeFont.reachBelow("RBAR"), 0.45);
  EXPECT_DOUBLE_EQ(kStrokeFont.reachBelow("log10 Power"), 0.8);
  EXPECT_DOUBLE_EQ(kPostScriptFont.reachBelow("Years"), 1.0 / 2.8);
  EXPECT_DOUBLE_EQ(kPostScriptFont.reachBelow("Biological Year"), 1.0 / 2.8 + 0.22);
  EXPECT_DOUBLE_EQ(kNoFont.length("0.725"), 0.0);
}

// An RBAR screen's axes: x 1640 to 2000 by 40, y 0.600 to 0.850 by 0.025.
LabelledAxes rbarAxes() {
  return {.xmin = 1640.0, .xmax = 2000.0, .ymin = 0.6, .ymax = 0.85, .xtick = 40.0, .ytick = 0.025,
          .x = AxisLabelOptions::of("abitnro"), .y = AxisLabelOptions::of("abinstvo"),
          .labels = {{0, 0}, {3, 0}}};
}

TEST(ClearAxisTitles, MovesATitleOutOnlyWhereItsLabelsLeaveNoGap) {
  const DeviceFont window{&kStrokeFont, 1.0, 1.0};
  // The single-file program's page: Helvetica 2.2 character heights to
  // the em across the page, 1.76 up it.
  const DeviceFont page{&kPostScriptFont, 2.2, 1.76};
  LabelledAxes shortLabels = rbarAxes();
  shortLabels.ymin = 0.0, shortLabels.ymax = 2.0, shortLabels.ytick = 0.5, shortLabels.labels.y = {1, 0};
  LabelledAxes signedLabels = shortLabels;
  signedLabels.ymin = -2.0;
  LabelledAxes unlabelled = rbarAxes();
  unlabelled.x = AxisLabelOptions::of("abit"), unlabelled.y = AxisLabelOptions::of("abist");
  struct Case {
    const char* what;
    LabelledAxes axes;
    DeviceFont font;
    const char* ylabel;
    PanelRoom room;
    AxisTitlePlaces expected;
  };
  const Case cases[] = {
      // "0.725" is 4.5 character heights long, ending 1 from the frame; the
      // title's baseline side 0.45 below its line: 1 + 4.5 + 0.4 + 0.45.
      {"five-character labels", rbarAxes(), window, "RBAR", {}, {3.2, 6.35}},
      {"labels that leave room", shortLabels, window, "RBAR", {}, {3.2, 5.0}},
      {"a title with descenders", signedLabels, window, "log10 Power", {}, {3.2, 1.0 + 3.8 + 0.4 + 0.8}},
      {"no labels", unlabelled, window, "RBAR", {}, {3.2, 5.0}},
      // Held inside the panel: the title's capitals 0.6 inside its edge.
      {"a panel with less room", rbarAxes(), window, "RBAR", {6.5, 10.0}, {3.2, 5.9}},
      {"never nearer than pllab's place", rbarAxes(), window, "RBAR", {4.0, 2.0}, {3.2, 5.0}},
      // On the page the lower labels and title stand 1.76 times as tall as
      // across: the x title goes down too.
      {"the page's font",
       shortLabels,
       page,
       "Indices",
       {},
       {1.75 + 1.76 / 2.8 + 0.4 + 1.76 * (0.718 - 1.0 / 2.8), 1.0 + 2.2 * 1.39 + 0.4 + 2.2 / 2.8}},
  };
  for (const Case& c : cases) {
    const AxisTitlePlaces places = clearAxisTitles(c.axes, c.font, "Years", c.ylabel, kLabelPlaces, c.room);
    EXPECT_NEAR(places.x, c.expected.x, 1e-9) << c.what;
    EXPECT_NEAR(places.y, c.expected.y, 1e-9) << c.what;
  }
}

// A panel's start as the screens draw it, then pllab.
void drawPanel(Plotter& p, const LabelledAxes& axes) {
  p.adv(0);
  p.vpor(0.125, 0.92, 0.15, 0.85);
  p.wind(axes.xmin, axes.xmax, axes.ymin, axes.ymax);
  p.slabelfunc(axes.labels);
  p.axes(axes.xmin, axes.ymin, "abitnro", axes.xtick, 4, "abinstvo", axes.ytick, 5);
  p.lab("Years", "RBAR", " ");
}

TEST(AxisTitlePlotter, DrawsPllabAsItIsOrItsThreeTextsWithTheTitleMoved) {
  RecordingPlotter recorder;
  recorder.textFontInUse = {&kStrokeFont, 1.0, 1.0};
  recorder.characterHeight = {4.0, 4.0};
  recorder.subpage = {0.0, 250.0, 0.0, 150.0};  // the window: 7.8 character heights left of the frame
  AxisTitlePlotter window(recorder);

  LabelledAxes shortLabels = rbarAxes();
  shortLabels.ymin = 0.0, shortLabels.ymax = 2.0, shortLabels.ytick = 0.5, shortLabels.labels.y = {1, 0};
  drawPanel(window, shortLabels);
  std::vector<std::string> lines = linesOf(recorder.transcript());
  EXPECT_EQ(lines.back(), "pllab(Years, RBAR,  )");
  EXPECT_EQ(recorder.count("plgchr"), 0u) << "the panel's room is asked only of a title that moves";

  recorder.clear();
  drawPanel(window, rbarAxes());
  lines = linesOf(recorder.transcript());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"plgchr()", "plgspa()", "plmtex(t,  , 2, 0.5, 0.5)",
                                      "plmtex(b, Years, 3.2, 0.5, 0.5)", "plmtex(l, RBAR, 6.35, 0.5, 0.5)"}));

  // A pllab without axes drawn on the panel keeps pllab's places.
  recorder.clear();
  window.adv(0);
  window.lab("Years", "RBAR", " ");
  EXPECT_EQ(linesOf(recorder.transcript()), (std::vector<std::string>{"pladv(0)", "pllab(Years, RBAR,  )"}));
}

TEST(SavedPagePlotter, SizesThePostScriptFontByHowThePageStretchesPlplotsMillimetres) {
  // The single-file program's upright page: PLplot's page of 319.9 by
  // 153.6 mm drawn 576 by 345.6 points (203.2 by 121.9 mm).
  RecordingPlotter recorder;
  recorder.textFontInUse = {&kPostScriptFont, 1.4, 1.4};
  recorder.characterHeight = {2.27267, 2.27267};
  recorder.subpage = {0.0, 319.915, 0.0, 153.559};
  const std::optional<SavedPageShape> shape = savedPageShape("600x1000");
  ASSERT_TRUE(shape.has_value());
  EXPECT_DOUBLE_EQ(shape->drawingWidth, 576.0);
  EXPECT_DOUBLE_EQ(shape->drawingHeight, 345.6);
  SavedPagePlotter page(recorder, *shape);
  EXPECT_DOUBLE_EQ(page.textFont().across, 1.4) << "nothing known before the first panel";
  page.init();
  page.ssub(1, 1);
  page.adv(0);
  // As the device's file shows: a 45.1-unit em over 20.45 units of a
  // character height across, 25.57 up.
  EXPECT_NEAR(page.textFont().across, 2.204, 0.001);
  EXPECT_NEAR(page.textFont().up, 1.763, 0.001);
  EXPECT_EQ(page.textFont().font, &kPostScriptFont);
}

}  // namespace
}  // namespace tolv
