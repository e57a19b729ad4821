#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/console.h"

namespace tolv {

// Colour-map-0 indices the screens draw with. Entries 1 to 14 keep
// PLplot's default colours; 0 and 15 are set at every drawing to the
// background and the ink (white and black, swapped on a dark background).
inline constexpr int kColourPaper = 0;
inline constexpr int kColourRed = 1;
inline constexpr int kColourGreen = 3;
inline constexpr int kColourBlue = 9;
inline constexpr int kColourInk = 15;  // axes, frames, labels, titles

// Starting points of the running maximum and minimum with which the
// screens scan their data; a reset puts them into every range.
inline constexpr float kRangeMaxStart = -99999.0f;
inline constexpr float kRangeMinStart = 99999.0f;

// The 26 style values each plot screen keeps for itself between calls.
// Indices: the old 1-based width(1..2) and color(1..3) are width[0..1]
// and color[0..2] here.
struct PlotStyle {
  std::string device = "xwin    ";  // PLplot device keyword, 8 characters, blank-padded
  int bgred = 255;                  // background colour, 0-255 each
  int bggreen = 255;
  int bgblue = 255;
  // width[0]: line width (plot1: first line; line style of its EPS line);
  // width[1]: curve width (plot1: second line).
  std::array<int, 2> width{1, 2};
  // color[0] line colour, color[1] curve colour, color[2] never drawn with.
  std::array<int, 3> color{15, 1, 9};
  int textcolor = 15;   // edited, never drawn with
  int framecolor = 15;  // edited, never drawn with
  int xminor = 0;       // minor-tick intervals per major interval; untouched by a reset
  int yminor = 0;
  int zminor = 0;
  int symbol = 20;       // 0-126, 32 = no symbol; edited, never drawn with
  int symbolcolor = 9;   // edited, never drawn with
  float xmajor = 0.0f;   // major-tick spacing in data units; untouched by a reset
  float ymajor = 0.0f;
  float zmajor = 0.0f;
  float xmax = kRangeMaxStart;  // axis ranges; z is the second panel's y range
  float xmin = kRangeMinStart;
  float ymax = kRangeMaxStart;
  float ymin = kRangeMinStart;
  float zmax = kRangeMaxStart;
  float zmin = kRangeMinStart;
  int dark = 0;  // 1 when the background was chosen black

  bool operator==(const PlotStyle&) const = default;
};

// Style-editor options with a meaning of their own.
inline constexpr int kStyleReset = 99;
inline constexpr int kFirstStyleOption = 1;
inline constexpr int kLastStyleOption = 21;

// The style editor: option 99 loads the reset values silently; options 1
// to 21 show one prompt on the console, read one answer and store it into
// one field; every other option does nothing. An answer that cannot be
// read as the number the prompt wants is asked for again.
void sfspltstyle(PlotStyle& style, int option, Console& console);

// The reads of the style prompts (also used by the screens' extra menu
// items). Free-form: leading blanks ignored, empty lines skipped until a
// value comes, a lone "," or "/" keeps the value. Columns: the integer in
// the first four characters, blanks counting as nothing (an empty line is
// 0). The old editor had no error path here; an answer that is not a
// number now writes `reprompt` again (from column 14) and is read again.
void readStyleFreeInt(Console& console, int& value, std::string_view reprompt);
void readStyleFreeReal(Console& console, float& value, std::string_view reprompt);
void readStyleColumnsInt(Console& console, int& value, std::string_view reprompt);

}  // namespace tolv
