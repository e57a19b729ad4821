/*
 * The plot-style editor. A table of the 21 options gives each one its prompt, whether a colour
 * table and an empty line come first, how the current value is shown and how the answer is read.
 * intField and realField map an option number to the PlotStyle field it edits. sfspltstyle resets
 * on 99, keeping the tick fields, and otherwise writes the option's lines and reads one answer
 * straight into that field. Option 1 alone reads a choice into a local and lets applyBackground
 * set the colour and `dark`. Each read writes its prompt again until the answer can be read.
 */
#include "plots/plot_style.h"

#include <string_view>

#include "common/fixed_format.h"
#include "common/text_helpers.h"

namespace tolv {

namespace {

// Reprompts from the read functions are written from this same column, so a repeated prompt lines
// up with the first one.
constexpr int kStyleColumn = 14;  // the editor writes every line from here

// kReal6 is a tick spacing (at least 6 wide, no decimals), kInt4 a minor-tick count, symbol or
// colour (at least 4 wide), and kReal8 an axis limit (at least 8 wide, 3 decimals).
enum class Shown { kNothing, kReal6, kInt4, kReal8 };   // current value after the text
// Picks the reader: readStyleFreeInt, readStyleColumnsInt or readStyleFreeReal.
enum class ReadKind { kFreeInt, kColumnsInt, kFreeReal };

// kOptions holds entry `option - 1` for each option, so the table's order must match the option
// numbers used in intField and realField.
struct StyleOption {
  bool colourTable;       // the colour table comes first
  bool gap;               // an empty line before the prompt
  std::string_view text;  // the prompt
  Shown shown;
  ReadKind read;
};

// Options 1 to 21 in order.
constexpr std::array<StyleOption, 21> kOptions{{
    {false, true, "select new background color [0/1/2] : ", Shown::kNothing, ReadKind::kFreeInt},
    {true, false, "select new frame color [0-15] : ", Shown::kNothing, ReadKind::kFreeInt},
    {true, true, "select new text color: [0-15] : ", Shown::kNothing, ReadKind::kFreeInt},
    {true, false, "select new line color: [0-15] : ", Shown::kNothing, ReadKind::kColumnsInt},
    {true, false, "select new curve color: [0-15] : ", Shown::kNothing, ReadKind::kColumnsInt},
    {false, true, "select new line style: [0-8] : ", Shown::kNothing, ReadKind::kColumnsInt},
    {false, true, "select new curve width: [0-8]  : ", Shown::kNothing, ReadKind::kColumnsInt},
    {false, true, "change x axis major tics from: ", Shown::kReal6, ReadKind::kFreeReal},
    {false, true, "change x axis minor tics from: ", Shown::kInt4, ReadKind::kFreeInt},
    {false, true, "change y axis major tics from: ", Shown::kReal6, ReadKind::kFreeReal},
    {false, true, "change y axis minor tics from: ", Shown::kInt4, ReadKind::kColumnsInt},
    {false, true, "change z axis major tics from: ", Shown::kReal6, ReadKind::kFreeReal},
    {false, true, "change z axis minor tics from: ", Shown::kInt4, ReadKind::kColumnsInt},
    {false, true, "change x axis max value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change x axis min value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change y axis max value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change y axis min value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change z axis max value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change z axis min value from: ", Shown::kReal8, ReadKind::kFreeReal},
    {false, true, "change symbol [0-126, 32 = no symbol]: ", Shown::kInt4, ReadKind::kFreeInt},
    {true, true, "change symbol color from: ", Shown::kInt4, ReadKind::kFreeInt},
}};

constexpr std::string_view kTableUnderline = "___________________________________________________________";

void writeStyleLine(Console& console, std::string_view text) {
  writeLine(console, Line().at(kStyleColumn).text(text).str());
}

void writeColourTable(Console& console, bool backgroundOnly) {
  writeLine(console, "");
  if (backgroundOnly) {
    writeStyleLine(console, "color table (background only) ____________________________");
    writeStyleLine(console, "black(0) white(1)  user defined (2)");
  } else {
    writeStyleLine(console, "color table ______________________________________________");
    writeStyleLine(console, "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) ");
    writeStyleLine(console, "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)");
    writeStyleLine(console, "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)");
  }
  writeStyleLine(console, kTableUnderline);
  writeLine(console, "");
}

// The prompt line on which the answer is typed (kept on the line).
void writeAnswerPrompt(Console& console, std::string_view text) {
  console.write(Line().at(kStyleColumn).text(text).str());
}

// It covers every option whose read or shown kind is an integer except 1, which is handled before
// the read. Any unlisted number falls to symbolcolor, so a new integer option needs its own case
// here.
int& intField(PlotStyle& style, int option) {
  switch (option) {
    case 2: return style.framecolor;
    case 3: return style.textcolor;
    case 4: return style.color[0];
    case 5: return style.color[1];
    case 6: return style.width[0];
    case 7: return style.width[1];
    case 9: return style.xminor;
    case 11: return style.yminor;
    case 13: return style.zminor;
    case 20: return style.symbol;
    default: return style.symbolcolor;  // 21
  }
}

// It is reached only for options 8, 10, 12 and 14 to 19. Like intField, any unlisted number falls
// to the default, zmin.
float& realField(PlotStyle& style, int option) {
  switch (option) {
    case 8: return style.xmajor;
    case 10: return style.ymajor;
    case 12: return style.zmajor;
    case 14: return style.xmax;
    case 15: return style.xmin;
    case 16: return style.ymax;
    case 17: return style.ymin;
    case 18: return style.zmax;
    default: return style.zmin;  // 19
  }
}

// Everything else takes the defaults of a fresh PlotStyle: the colours, widths, device, `dark`,
// and the ranges at kRangeMaxStart and kRangeMinStart, so a screen's next max/min scan of its data
// starts over.
void resetStyle(PlotStyle& style) {
  // The tick fields are left alone: every screen fills them right after.
  PlotStyle reset;
  reset.xminor = style.xminor;
  reset.yminor = style.yminor;
  reset.zminor = style.zminor;
  reset.xmajor = style.xmajor;
  reset.ymajor = style.ymajor;
  reset.zmajor = style.zmajor;
  style = reset;
}

// Choice 2 asks for red, green and blue in turn and sets `dark` to 0 whatever values are typed.
// Only choice 0 makes the ink swap to white.
void applyBackground(PlotStyle& style, int choice, Console& console) {
  switch (choice) {
    case 0:
      style.bgred = style.bggreen = style.bgblue = 0;
      style.dark = 1;
      break;
    case 1:
      style.bgred = style.bggreen = style.bgblue = 255;
      style.dark = 0;
      break;
    case 2: {
      constexpr std::array<std::string_view, 3> kPrompts{
          "enter red value [0-255] > ", "enter green value [0-255] > ", "enter blue value [0-255] > "};
      std::array<int*, 3> fields{&style.bgred, &style.bggreen, &style.bgblue};
      for (std::size_t k = 0; k < kPrompts.size(); ++k) {
        writeAnswerPrompt(console, kPrompts[k]);
        readStyleFreeInt(console, *fields[k], kPrompts[k]);
      }
      style.dark = 0;
      break;
    }
    default:
      break;  // any other number changes nothing
  }
}

// It loops only on kBadValue. Any other status returns with `value` as readFreeAnswer left it,
// which keeps the old value on a lone "," or "/".
template <typename Value>
void readStyleFree(Console& console, Value& value, std::string_view reprompt) {
  while (readFreeAnswer(console, value) == FreeReadStatus::kBadValue) writeAnswerPrompt(console, reprompt);
}

}  // namespace

void readStyleFreeInt(Console& console, int& value, std::string_view reprompt) {
  readStyleFree(console, value, reprompt);
}

void readStyleFreeReal(Console& console, float& value, std::string_view reprompt) {
  readStyleFree(console, value, reprompt);
}

void readStyleColumnsInt(Console& console, int& value, std::string_view reprompt) {
  for (;;) {
    // Only the first four characters count. For example, "  12xyz" reads as 12, and an answer
    // whose first four characters are not an integer is asked for again.
    const std::optional<long long> read = readFixedInt(fixedColumns(readAnswer(console), 1, 4));
    if (read) {
      // Four characters hold at most 9999 or as little as -999, so the narrowing cast cannot
      // overflow.
      value = static_cast<int>(*read);
      return;
    }
    writeAnswerPrompt(console, reprompt);
  }
}

void sfspltstyle(PlotStyle& style, int option, Console& console) {
  if (option == kStyleReset) {
    resetStyle(style);
    return;
  }
  // Any other number writes nothing and changes nothing.
  if (option < kFirstStyleOption || option > kLastStyleOption) return;

  // The range check above keeps this index within 0 to 20.
  const StyleOption& opt = kOptions[static_cast<std::size_t>(option - 1)];
  // Option 1's colourTable flag is false, so it gets only this background table and never the
  // 16-colour one.
  if (option == 1) writeColourTable(console, true);
  if (opt.colourTable) writeColourTable(console, false);
  if (opt.gap) writeLine(console, "");

  // Where the current value is shown, the answer goes on a "to > " line.
  std::string_view answerPrompt = opt.text;
  // With a shown value, a bad answer is reprompted with "to > " alone, not with the whole option
  // text.
  if (opt.shown != Shown::kNothing) {
    Line line;
    line.at(kStyleColumn).text(opt.text);
    // Mended: a value wider than its field (an x minimum of -3000 in 8
    // columns) was shown as asterisks; the field widens to show it.
    switch (opt.shown) {
      case Shown::kReal6: line.text(formatFAtLeast(realField(style, option), 6, 0)); break;
      case Shown::kReal8: line.text(formatFAtLeast(realField(style, option), 8, 3)); break;
      default: line.text(formatIAtLeast(intField(style, option), 4)); break;
    }
    writeLine(console, line.str());
    answerPrompt = "to > ";
  }
  writeAnswerPrompt(console, answerPrompt);

  if (option == 1) {
    // If the answer keeps the value, `choice` stays -1 and falls to applyBackground's default, so
    // the background stays as it was.
    int choice = -1;  // a null answer ("," or "/") chooses nothing
    readStyleFreeInt(console, choice, answerPrompt);
    applyBackground(style, choice, console);
    return;
  }
  // The field reference is read into directly, so a bad answer never leaves a half-changed field
  // and a kept answer leaves the old value.
  switch (opt.read) {
    case ReadKind::kFreeInt: readStyleFreeInt(console, intField(style, option), answerPrompt); break;
    case ReadKind::kColumnsInt: readStyleColumnsInt(console, intField(style, option), answerPrompt); break;
    case ReadKind::kFreeReal: readStyleFreeReal(console, realField(style, option), answerPrompt); break;
  }
}

}  // namespace tolv
