#pragma once

// What a recorded screen run drew, read back from the RecordingPlotter's
// calls: one Drawing per plinit..plend, with every line and point set in
// the pen state in force when it was drawn, every text with its colour,
// and the panels' windows and axes.

#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "plots/axis_ticks.h"
#include "plots/plot_cycle.h"
#include "plots/recording_plotter.h"

namespace tolv::testing {

// Pen values not yet set in a drawing read -1.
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
  std::vector<double> subpages;             // plssub across, down
  std::vector<std::vector<double>> windows;  // plwind per panel
  std::vector<std::vector<double>> axes;     // plaxes numbers per panel: x0, y0, xtick, nxsub, ytick, nysub
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
};

// The drawings of a run, in order; calls before a plinit belong to none.
inline std::vector<Drawing> replayDrawings(const std::vector<PlotCall>& calls) {
  std::vector<Drawing> out;
  int colour = -1, style = -1;
  double width = -1.0;
  for (const PlotCall& c : calls) {
    if (c.name == "plinit") {
      out.emplace_back();
      colour = style = -1;
      width = -1.0;
      continue;
    }
    if (out.empty()) continue;
    Drawing& d = out.back();
    if (c.name == "plcol0") colour = static_cast<int>(c.numbers[0]);
    else if (c.name == "plwidth") width = c.numbers[0];
    else if (c.name == "pllsty") style = static_cast<int>(c.numbers[0]);
    else if (c.name == "plssub") d.subpages = c.numbers;
    else if (c.name == "plwind") d.windows.push_back(c.numbers);
    else if (c.name == "plaxes") d.axes.push_back(c.numbers);
    else if (c.name == "plline" || c.name == "plpoin") {
      const bool pts = c.name == "plpoin";
      d.lines.push_back({pts, colour, width, style, pts ? static_cast<int>(c.numbers[0]) : -1, c.x, c.y});
    } else if (c.name == "pllab" || c.name == "plmtex") {
      d.texts.push_back({c.name, colour, c.texts, c.numbers});
    }
  }
  return out;
}

inline bool displayPresent() { return true; }

// One screen run on the recording plotter with scripted menu answers.
struct ScreenRun {
  explicit ScreenRun(std::vector<std::string> answers, const ProgramProfile& profile = batchProfile())
      : console(std::move(answers)), session{plotter, console, profile, &displayPresent} {}
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  std::vector<Drawing> drawings() const { return replayDrawings(plotter.calls()); }

  RecordingPlotter plotter;
  ScriptedConsole console;
  PlotSession session;
};

// A style's ticit result for a range, as a screen's window must show it.
inline PlotStyle ticked(float xmin, float xmax, float ymin, float ymax) {
  PlotStyle s;
  s.xmin = xmin;
  s.xmax = xmax;
  s.ymin = ymin;
  s.ymax = ymax;
  ticit(s);
  return s;
}

}  // namespace tolv::testing
