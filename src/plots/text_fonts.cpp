#include "plots/text_fonts.h"

#include <algorithm>

namespace tolv {

namespace {

constexpr char kFirstCharacter = ' ';
constexpr char kLastCharacter = '~';

}  // namespace

double TextFont::length(std::string_view text) const {
  const unsigned short widest = *std::max_element(advance.begin(), advance.end());
  double units = 0.0;
  for (const char c : text) {
    units += (c >= kFirstCharacter && c <= kLastCharacter) ? advance[static_cast<std::size_t>(c - kFirstCharacter)]
                                                           : widest;
  }
  return units / unitsPerHeight;
}

double TextFont::reachBelow(std::string_view text) const {
  const bool descends = text.find_first_of(descenders) != std::string_view::npos;
  return below + (descends ? descent : 0.0);
}

// The widths are the glyphs' left-to-right extents in the font file
// PLplot's library reads (plxtnd5.fnt, face 1), at the 20 units to the
// character height the library draws them with (0.05 of it a unit). A glyph stands from 9
// units below the line (its baseline) to 12 above; descenders reach 7
// below the baseline.
const TextFont kStrokeFont{
    .advance = {16, 10, 16, 21, 20, 24, 26, 8,  14, 14, 16, 26, 10, 26, 10, 22, 20, 20, 20, 20, 20, 20, 20, 20,
                20, 20, 10, 10, 24, 26, 24, 18, 27, 18, 21, 21, 21, 19, 18, 21, 22, 8,  16, 21, 17, 24, 22, 22,
                21, 22, 21, 20, 16, 22, 18, 24, 20, 18, 20, 14, 14, 14, 16, 19, 12, 19, 19, 18, 19, 18, 12, 19,
                19, 8,  10, 17, 8,  30, 19, 19, 19, 19, 13, 17, 12, 19, 16, 22, 17, 16, 17, 15, 8,  15, 24},
    .unitsPerHeight = 20.0,
    .above = 0.6,
    .below = 0.45,
    .descent = 0.35,
    .descenders = "#$(),/;Q[\\]_gjpqy{|}",
};

// Helvetica's widths in thousandths of an em. Capitals stand 0.718 em
// above the baseline, descenders reach 0.22 em below it; the device
// puts the baseline half its character height, 1/2.8 em, below the line.
const TextFont kPostScriptFont{
    .advance = {278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
                556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
                611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
                667, 611, 278, 278, 278, 469, 556, 222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500,
                222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584},
    .unitsPerHeight = 1000.0,
    .above = 0.718 - 1.0 / 2.8,
    .below = 1.0 / 2.8,
    .descent = 0.22,
    .descenders = "$(),;@[]_gjpqy{|}",
};

}  // namespace tolv
