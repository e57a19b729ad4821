/*
 * These tests drive sfspltstyle, a console editor that changes one PlotStyle field per option
 * number. A ScriptedConsole feeds it answer lines and captures everything it prints. editedStyle
 * runs one option on a fixed starting style, and the tests compare the stored field and the exact
 * screen text. They cover the two kinds of read: a fixed four-column integer read, and a free-form
 * read that skips blank lines and keeps the value on "," or "/". Non-numbers and out-of-range
 * numbers are asked for again, kStyleReset restores defaults except the ticks, and unknown options
 * change nothing.
 */
#include "plots/plot_style.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolv {
namespace {

// Thirteen blanks, so every screen line the editor prints starts in column 14; expected output is
// built by prefixing text with this.
const std::string kCol14(13, ' ');

// Starts from known ticks and x/y ranges so value prompts show fixed numbers, runs one option, and
// requires that every scripted answer was read. Output is copied only when a string is passed.
PlotStyle editedStyle(int option, std::vector<std::string> answers, std::string* output = nullptr) {
  PlotStyle style;
  // Comma expressions set several fields in one statement.
  style.xmajor = 50.0f, style.xminor = 5, style.ymajor = 0.5f, style.yminor = 4;
  style.zmajor = 2.0f, style.zminor = 4;
  style.xmin = 1700.0f, style.xmax = 2000.0f, style.ymin = 0.0f, style.ymax = 2.5f;
  ScriptedConsole console(std::move(answers));
  sfspltstyle(style, option, console);
  // A leftover answer fails here, so each case must script exactly as many lines as the option
  // reads.
  EXPECT_EQ(console.answersLeft(), 0u) << "option " << option;
  if (output) *output = console.output();
  return style;
}

// One option, the single answer typed, and a check on the field that answer must land in.
struct FieldCase {
  int option;
  std::string answer;
  std::function<bool(const PlotStyle&)> holds;
};

TEST(StyleEditor, EachOptionStoresItsAnswerInItsField) {
  // Option 1 (background) needs more than one answer and is tested separately. " 12" tests a
  // leading blank, "4e1" an exponent read as 40, and the last case shows 99 stored although the
  // table offers only 0-15.
  const FieldCase cases[] = {
      {2, "7", [](const PlotStyle& s) { return s.framecolor == 7; }},
      {3, " 12", [](const PlotStyle& s) { return s.textcolor == 12; }},
      {4, "3", [](const PlotStyle& s) { return s.color[0] == 3; }},
      {5, "14", [](const PlotStyle& s) { return s.color[1] == 14; }},
      {6, "2", [](const PlotStyle& s) { return s.width[0] == 2; }},
      {7, "8", [](const PlotStyle& s) { return s.width[1] == 8; }},
      {8, "25", [](const PlotStyle& s) { return s.xmajor == 25.0f; }},
      {9, "10", [](const PlotStyle& s) { return s.xminor == 10; }},
      {10, "0.25", [](const PlotStyle& s) { return s.ymajor == 0.25f; }},
      {11, "2", [](const PlotStyle& s) { return s.yminor == 2; }},
      {12, "1.5", [](const PlotStyle& s) { return s.zmajor == 1.5f; }},
      {13, "3", [](const PlotStyle& s) { return s.zminor == 3; }},
      {14, "1990", [](const PlotStyle& s) { return s.xmax == 1990.0f; }},
      {15, "1750.5", [](const PlotStyle& s) { return s.xmin == 1750.5f; }},
      {16, "3", [](const PlotStyle& s) { return s.ymax == 3.0f; }},
      {17, "-0.5", [](const PlotStyle& s) { return s.ymin == -0.5f; }},
      {18, "4e1", [](const PlotStyle& s) { return s.zmax == 40.0f; }},
      {19, "-2", [](const PlotStyle& s) { return s.zmin == -2.0f; }},
      {20, "32", [](const PlotStyle& s) { return s.symbol == 32; }},
      {21, "99", [](const PlotStyle& s) { return s.symbolcolor == 99; }},  // ranges are not enforced
  };
  // Each case edits a fresh copy of the starting style, so no case sees another's change.
  for (const FieldCase& c : cases) {
    EXPECT_TRUE(c.holds(editedStyle(c.option, {c.answer}))) << "option " << c.option;
  }
}

// Every option's screen text (table, gap, prompt, shown value) and its
// kind of read: "1 2" is 12 when read from columns 1-4 (blanks count as
// nothing) but 1 when read free-form (the blank ends the value).
TEST(StyleEditor, EveryOptionShowsItsPromptAndReadsItsKindOfAnswer) {
  // Closing rule shared by both colour tables.
  const std::string underline = kCol14 + "___________________________________________________________\n";
  // The sixteen-colour table printed before colour prompts (options 2-5 and 21), with a blank line
  // before and after.
  const std::string colours = "\n" + kCol14 + "color table ______________________________________________\n" + kCol14 +
                              "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) \n" + kCol14 +
                              "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)\n" + kCol14 +
                              "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)\n" + underline + "\n";
  // The three-choice table printed only for option 1.
  const std::string background = "\n" + kCol14 + "color table (background only) ____________________________\n" +
                                 kCol14 + "black(0) white(1)  user defined (2)\n" + underline + "\n";
  // asked leaves the cursor after the prompt; shown prints the current value on one line and waits
  // on a "to > " line below.
  auto asked = [](std::string text) { return kCol14 + text; };
  auto shown = [](std::string text) { return kCol14 + text + "\n" + kCol14 + "to > "; };
  struct Case {
    int option;
    std::string output;
    std::function<bool(const PlotStyle&)> stored;
  };
  // With the answer "1 2", options 4 to 7, 11 and 13 read columns and store 12. All others read
  // free-form and store 1, which for option 1 means white: red and blue at 255 and dark cleared.
  // Shown values follow fixed formats, for example 50 as "50.", 2000 as "2000.000" and 2.5 as
  // "2.500". The symbol 20 and symbol colour 9 shown for options 20 and 21 are the defaults of
  // PlotStyle, since this loop does not set them.
  const Case cases[] = {
      {1, background + "\n" + asked("select new background color [0/1/2] : "),
       [](const PlotStyle& s) { return s.bgred == 255 && s.bgblue == 255 && s.dark == 0; }},
      {2, colours + asked("select new frame color [0-15] : "), [](const PlotStyle& s) { return s.framecolor == 1; }},
      {3, colours + "\n" + asked("select new text color: [0-15] : "),
       [](const PlotStyle& s) { return s.textcolor == 1; }},
      {4, colours + asked("select new line color: [0-15] : "), [](const PlotStyle& s) { return s.color[0] == 12; }},
      {5, colours + asked("select new curve color: [0-15] : "), [](const PlotStyle& s) { return s.color[1] == 12; }},
      {6, "\n" + asked("select new line style: [0-8] : "), [](const PlotStyle& s) { return s.width[0] == 12; }},
      {7, "\n" + asked("select new curve width: [0-8]  : "), [](const PlotStyle& s) { return s.width[1] == 12; }},
      {8, "\n" + shown("change x axis major tics from:    50."), [](const PlotStyle& s) { return s.xmajor == 1.0f; }},
      {9, "\n" + shown("change x axis minor tics from:    5"), [](const PlotStyle& s) { return s.xminor == 1; }},
      {10, "\n" + shown("change y axis major tics from:     1."), [](const PlotStyle& s) { return s.ymajor == 1.0f; }},
      {11, "\n" + shown("change y axis minor tics from:    4"), [](const PlotStyle& s) { return s.yminor == 12; }},
      {12, "\n" + shown("change z axis major tics from:     2."), [](const PlotStyle& s) { return s.zmajor == 1.0f; }},
      {13, "\n" + shown("change z axis minor tics from:    2"), [](const PlotStyle& s) { return s.zminor == 12; }},
      {14, "\n" + shown("change x axis max value from: 2000.000"), [](const PlotStyle& s) { return s.xmax == 1.0f; }},
      {15, "\n" + shown("change x axis min value from: 1700.000"), [](const PlotStyle& s) { return s.xmin == 1.0f; }},
      {16, "\n" + shown("change y axis max value from:    2.500"), [](const PlotStyle& s) { return s.ymax == 1.0f; }},
      {17, "\n" + shown("change y axis min value from:    0.000"), [](const PlotStyle& s) { return s.ymin == 1.0f; }},
      {18, "\n" + shown("change z axis max value from:    1.500"), [](const PlotStyle& s) { return s.zmax == 1.0f; }},
      {19, "\n" + shown("change z axis min value from:   -0.250"), [](const PlotStyle& s) { return s.zmin == 1.0f; }},
      {20, "\n" + shown("change symbol [0-126, 32 = no symbol]:   20"),
       [](const PlotStyle& s) { return s.symbol == 1; }},
      {21, colours + "\n" + shown("change symbol color from:    9"),
       [](const PlotStyle& s) { return s.symbolcolor == 1; }},
  };
  for (const Case& c : cases) {
    PlotStyle style;
    // Starting black and dark makes option 1's white choice visible in all three checked fields.
    style.bgred = style.bggreen = style.bgblue = 0, style.dark = 1;
    style.xmajor = 50.0f, style.ymajor = 1.0f, style.zmajor = 2.0f;
    style.xminor = 5, style.yminor = 4, style.zminor = 2;
    style.xmax = 2000.0f, style.xmin = 1700.0f, style.ymax = 2.5f, style.ymin = 0.0f;
    style.zmax = 1.5f, style.zmin = -0.25f;
    // One answer line for every option; the answersLeft check below proves each option reads
    // exactly one line.
    ScriptedConsole console({"1 2"});
    sfspltstyle(style, c.option, console);
    EXPECT_EQ(console.output(), c.output) << "option " << c.option;
    EXPECT_TRUE(c.stored(style)) << "option " << c.option;
    EXPECT_EQ(console.answersLeft(), 0u) << "option " << c.option;
  }
}

// The prompt ends without a newline, so the answer is typed on the prompt line.
TEST(StyleEditor, ColourOptionShowsTheColourTableAndKeepsTheCursorOnThePrompt) {
  std::string out;
  editedStyle(4, {"3"}, &out);
  EXPECT_EQ(out, "\n" + kCol14 + "color table ______________________________________________\n" + kCol14 +
                     "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) \n" + kCol14 +
                     "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)\n" + kCol14 +
                     "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)\n" + kCol14 +
                     "___________________________________________________________\n"
                     "\n" +
                     kCol14 + "select new line color: [0-15] : ");
}

TEST(StyleEditor, ValuePromptsShowTheCurrentValueThenAskOnATo_Line) {
  std::string out;
  editedStyle(8, {"25"}, &out);
  EXPECT_EQ(out, "\n" + kCol14 + "change x axis major tics from:    50.\n" + kCol14 + "to > ");
  editedStyle(9, {"10"}, &out);
  EXPECT_EQ(out, "\n" + kCol14 + "change x axis minor tics from:    5\n" + kCol14 + "to > ");
  editedStyle(14, {"1990"}, &out);
  EXPECT_EQ(out, "\n" + kCol14 + "change x axis max value from: 2000.000\n" + kCol14 + "to > ");
  // Only the tail is checked because the colour table before it is covered above.
  editedStyle(21, {"3"}, &out);
  // Option 21 comes after the colour table and a gap.
  EXPECT_TRUE(out.ends_with("___\n\n\n" + kCol14 + "change symbol color from:    9\n" + kCol14 + "to > "));
}

// Mended: a current value wider than its field was shown as asterisks
// (an x minimum of -3000 as "********"); the field widens to show it,
// and keeps its width where the value fits.
TEST(StyleEditor, AValueWiderThanItsFieldIsShownInFull) {
  // Each case sets one field of a default style to a value too wide for its usual field and gives
  // the exact prompt expected.
  struct Case {
    int option;
    std::function<void(PlotStyle&)> set;
    std::string shown;
  };
  // "-999.000" and "9999" just fill their fields and keep the usual spacing. "-3000.000",
  // "1234567." and "-12345" are longer and are printed whole after a single blank, not cut or
  // starred.
  const Case cases[] = {
      {15, [](PlotStyle& s) { s.xmin = -3000.0f; }, "change x axis min value from: -3000.000"},
      {15, [](PlotStyle& s) { s.xmin = -999.0f; }, "change x axis min value from: -999.000"},
      {18, [](PlotStyle& s) { s.zmax = -99999.0f; }, "change z axis max value from: -99999.000"},
      {16, [](PlotStyle& s) { s.ymax = 1.0e10f; }, "change y axis max value from: 10000000000.000"},
      {8, [](PlotStyle& s) { s.xmajor = 1234567.0f; }, "change x axis major tics from: 1234567."},
      {8, [](PlotStyle& s) { s.xmajor = -5000.0f; }, "change x axis major tics from: -5000."},
      {9, [](PlotStyle& s) { s.xminor = -12345; }, "change x axis minor tics from: -12345"},
      {9, [](PlotStyle& s) { s.xminor = 9999; }, "change x axis minor tics from: 9999"},
  };
  for (const Case& c : cases) {
    PlotStyle style;
    c.set(style);
    // "," keeps the current value, so only the printed prompt matters here.
    ScriptedConsole console({","});
    sfspltstyle(style, c.option, console);
    EXPECT_EQ(console.output(), "\n" + kCol14 + c.shown + "\n" + kCol14 + "to > ") << c.shown;
  }
}

TEST(StyleEditor, BackgroundChoices) {
  std::string out;
  // Choice 0 gives zero red, green and blue and sets dark.
  const PlotStyle black = editedStyle(1, {"0"}, &out);
  EXPECT_EQ(black.bgred + black.bggreen + black.bgblue, 0);
  EXPECT_EQ(black.dark, 1);
  EXPECT_NE(out.find(kCol14 + "color table (background only) ____________________________\n" + kCol14 +
                     "black(0) white(1)  user defined (2)\n"),
            std::string::npos);
  EXPECT_TRUE(out.ends_with("\n\n" + kCol14 + "select new background color [0/1/2] : "));

  // Choice 2 asks for red, green and blue in turn, each prompt on its own column-14 line, and
  // clears dark.
  const PlotStyle user = editedStyle(1, {"2", "10", "20", "30"}, &out);
  EXPECT_EQ(user.bgred, 10);
  EXPECT_EQ(user.bggreen, 20);
  EXPECT_EQ(user.bgblue, 30);
  EXPECT_EQ(user.dark, 0);
  EXPECT_TRUE(out.ends_with(kCol14 + "enter red value [0-255] > " + kCol14 + "enter green value [0-255] > " +
                            kCol14 + "enter blue value [0-255] > "));

  // Choice 5 is not offered; the result equals option 0's, which leaves the starting style
  // untouched.
  const PlotStyle other = editedStyle(1, {"5"});
  EXPECT_EQ(other, editedStyle(0, {}));
}

TEST(StyleEditor, FreeFormReadsSkipEmptyLinesAndKeepTheValueOnCommaOrSlash) {
  // Empty and all-blank lines are skipped until "  3.5" gives a value; "," and "/" keep the
  // starting 2.5 and 5.
  EXPECT_EQ(editedStyle(16, {"", "   ", "  3.5"}).ymax, 3.5f);
  EXPECT_EQ(editedStyle(16, {","}).ymax, 2.5f);
  EXPECT_EQ(editedStyle(9, {"/"}).xminor, 5);
}

TEST(StyleEditor, ColumnReadsTakeTheFirstFourCharactersWithBlanksAsNothing) {
  // Blanks count as nothing: an empty line gives 0, " 1 2" gives 12, and "12345" keeps only its
  // first four characters, 1234.
  EXPECT_EQ(editedStyle(4, {""}).color[0], 0);
  EXPECT_EQ(editedStyle(4, {" 1 2"}).color[0], 12);
  EXPECT_EQ(editedStyle(11, {"12345"}).yminor, 1234);
}

// The old editor had no error path for these reads; a non-number is asked
// for again.
TEST(StyleEditor, AnAnswerThatIsNotANumberIsAskedForAgain) {
  std::string out;
  // Each rejected answer repeats the same prompt, hence two "to > " or two colour prompts at the
  // end. "2.5" is rejected for an integer field.
  EXPECT_EQ(editedStyle(16, {"abc", "4"}, &out).ymax, 4.0f);
  EXPECT_TRUE(out.ends_with(kCol14 + "to > " + kCol14 + "to > "));
  EXPECT_EQ(editedStyle(4, {"red", "1"}, &out).color[0], 1);
  EXPECT_TRUE(out.ends_with("select new line color: [0-15] : " + kCol14 + "select new line color: [0-15] : "));
  EXPECT_EQ(editedStyle(9, {"2.5", "3"}, &out).xminor, 3);
}

// A number the field cannot hold is asked for again too: a 10,000-digit
// maximum was kept as infinity, and the next drawing never ended.
TEST(StyleEditor, ANumberBeyondTheFieldsRangeIsAskedForAgain) {
  // Ten thousand nines overflow both float and int. "1e39" is above the largest float, and the
  // negative huge value is below the smallest, so each is refused in turn until 25.
  const std::string huge(10'000, '9');
  std::string out;
  EXPECT_EQ(editedStyle(14, {huge, "2100"}, &out).xmax, 2100.0f);
  EXPECT_TRUE(out.ends_with(kCol14 + "to > " + kCol14 + "to > "));
  EXPECT_EQ(editedStyle(8, {"1e39", "-" + huge, "25"}).xmajor, 25.0f);
  EXPECT_EQ(editedStyle(9, {huge, "7"}).xminor, 7);
}

TEST(StyleEditor, ResetLoadsTheDefaultsButLeavesTheTicks) {
  PlotStyle style;
  // Every field except the ticks is set to a non-default value so the reset must restore each one.
  style.device = "psc     ";
  style.bgred = 1, style.dark = 1, style.width = {5, 6}, style.color = {2, 3, 4};
  style.textcolor = 1, style.framecolor = 2, style.symbol = 3, style.symbolcolor = 4;
  style.xmax = style.xmin = style.ymax = style.ymin = style.zmax = style.zmin = 7.0f;
  style.xminor = 51, style.yminor = 4, style.zminor = 2;
  style.xmajor = 5.0f, style.ymajor = 0.5f, style.zmajor = 10.0f;
  ScriptedConsole console;
  sfspltstyle(style, kStyleReset, console);
  // Reset prints nothing and reads no answers.
  EXPECT_EQ(console.output(), "");

  // Expected is a default style carrying the same ticks, so every field other than the ticks must
  // equal its default.
  PlotStyle expected;
  expected.xminor = 51, expected.yminor = 4, expected.zminor = 2;
  expected.xmajor = 5.0f, expected.ymajor = 0.5f, expected.zmajor = 10.0f;
  EXPECT_EQ(style, expected);
  // The reset values include an eight-character device "xwin    " and x limits of -99999 for the
  // maximum and 99999 for the minimum.
  EXPECT_EQ(style.device, "xwin    ");
  EXPECT_EQ(style.xmax, -99999.0f);
  EXPECT_EQ(style.xmin, 99999.0f);
}

TEST(StyleEditor, OtherOptionsDoNothing) {
  // Option 0, options above 21 and negative options neither print nor change anything.
  for (int option : {0, 22, 25, 98, -1, 100}) {
    std::string out;
    EXPECT_EQ(editedStyle(option, {}, &out), editedStyle(0, {})) << option;
    EXPECT_EQ(out, "") << option;
  }
}

}  // namespace
}  // namespace tolv
