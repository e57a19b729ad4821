#pragma once

// The fonts the plot devices draw their texts in, as far as placing one
// text beside another needs them. PLplot places a text by the line
// through the middle of its characters (plmtex's reference); a font here
// says how long a text runs along that line and how far its ink reaches
// to either side of it, in heights of the font (its em), and a
// `DeviceFont` how large the font is drawn, in the device's character
// heights.

#include <array>
#include <string_view>

namespace tolv {

struct TextFont {
  // Advance widths of the printable ASCII characters from the blank on,
  // in `unitsPerHeight` of the font's height.
  std::array<unsigned short, 95> advance{};
  double unitsPerHeight = 1.0;
  double above = 0.0;    // capitals and digits reach this far above the line
  double below = 0.0;    // the baseline lies this far below it
  double descent = 0.0;  // descenders reach this far below the baseline
  std::string_view descenders;  // the characters that have them

  // The length of `text` drawn in this font. A character outside
  // printable ASCII counts as the widest one.
  double length(std::string_view text) const;
  // How far the ink of `text` reaches below the line: to the baseline,
  // or to the descenders where it has one.
  double reachBelow(std::string_view text) const;
};

// The font of a plotter that draws no text: a text takes no room.
inline constexpr TextFont kNoFont{};

// PLplot's stroke font, the one its window device draws with: the
// extended Hershey font PLplot loads by default, in its normal (sans
// serif) face. Its height is the character height.
extern const TextFont kStrokeFont;

// Helvetica, which PLplot's colour PostScript device writes its texts
// in, the baseline 1/2.8 of the em below the line.
extern const TextFont kPostScriptFont;

// PLplot's colour PostScript device sizes its font at 1.4 character
// heights to the em, taking the millimetres of PLplot's page for real
// ones on the paper.
inline constexpr double kPostScriptEmPerCharacter = 1.4;

// A font as a device draws it: the font's height in the device's
// character heights, across the page (for lengths along a horizontal
// text, and across an upright one) and up it. They differ where the
// device stretches PLplot's page more one way than the other but keeps
// its font's shape (a PostScript page).
struct DeviceFont {
  const TextFont* font = &kNoFont;
  double across = 1.0;
  double up = 1.0;
};

}  // namespace tolv
