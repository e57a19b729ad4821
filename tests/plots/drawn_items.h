#pragma once

#include <string>
#include <vector>

#include "plots/recording_plotter.h"

namespace tolv::testing {

// What a recorded drawing shows: every line and point set with the pen
// state in force when it was drawn, and every text with its colour. Pen
// values not yet set read -1.
struct DrawnLine {
  bool points = false;  // plpoin rather than plline
  int colour = -1;
  double width = -1.0;
  int style = -1;
  int symbol = -1;
  std::vector<double> x, y;
};

struct DrawnText {
  std::string call;  // "pllab" or "plmtex"
  int colour = -1;
  std::vector<std::string> texts;
  std::vector<double> numbers;
};

struct Drawing {
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
};

inline Drawing replay(const std::vector<PlotCall>& calls) {
  Drawing d;
  int colour = -1, style = -1;
  double width = -1.0;
  for (const PlotCall& c : calls) {
    if (c.name == "plcol0") colour = static_cast<int>(c.numbers[0]);
    else if (c.name == "plwidth") width = c.numbers[0];
    else if (c.name == "pllsty") style = static_cast<int>(c.numbers[0]);
    else if (c.name == "plline" || c.name == "plpoin") {
      const bool pts = c.name == "plpoin";
      d.lines.push_back({pts, colour, width, style, pts ? static_cast<int>(c.numbers[0]) : -1, c.x, c.y});
    } else if (c.name == "pllab" || c.name == "plmtex") {
      d.texts.push_back({c.name, colour, c.texts, c.numbers});
    }
  }
  return d;
}

}  // namespace tolv::testing
