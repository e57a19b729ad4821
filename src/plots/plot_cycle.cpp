#include "plots/plot_cycle.h"

#include "plots/plplot_plotter.h"

#include <cassert>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/text_file.h"
#include "common/text_helpers.h"
#include "plots/axis_ticks.h"
#include "plots/axis_titles.h"
#include "plots/drawing_check.h"
#include "plots/saved_page.h"

namespace tolv {

namespace {

constexpr int kMenuColumn = 16;   // the box, its prompt and the save texts
constexpr int kNoteColumn = 14;   // the unknown-option line and "to > "
constexpr std::size_t kFileNameLength = 70;
constexpr std::size_t kMenuAnswerLength = 2;
constexpr int kReplot = 0;
constexpr int kFirstExtraItem = 22;
constexpr int kLastExtraItem = 25;
constexpr int kUprightOrientation = 1;  // plsori: portrait, drawn as on the screen

void writeMenuLine(Console& console, std::string_view text) {
  writeLine(console, Line().at(kMenuColumn).text(text).str());
}

void setDevice(PlotStyle& style, std::string_view device) { style.device = fixedField(device, 8); }

// After a failed drawing the library is started again; when it cannot
// be, no plot can be drawn or saved any more and the run stops (its files
// close as the stop unwinds).
void recoverFrom(const PlotterFailure& failure, Plotter& plotter) {
  try {
    plotter.recover();
  } catch (const PlotterFailure& again) {
    throw ProgramStop(kExitAbnormal, fmt::format("The plotting library failed ({}) and could not be started "
                                                 "again ({}); the run stops here. Every file written so far "
                                                 "has been closed.",
                                                 failure.what(), again.what()));
  }
}

// Step 4 of the cycle: one whole drawing on the style's device. False
// when nothing was drawn; a notice on the console says why.
bool drawScreen(PlotScreen& screen, PlotSession& session) {
  PlotStyle& style = screen.style();
  Plotter& p = session.plotter;
  // Mended: a style the library cannot draw (a maximum of 1e30 with ticks
  // of 40, a range of no width at 1e30) ended the process from inside
  // PLplot or ticked for ever; the drawing is refused and the menu comes.
  DrawingCheck check;
  screen.drawPanels(check);
  if (check.problem()) {
    session.console.writeError(fmt::format(" Plot not drawn: {}.\n", *check.problem()));
    return false;
  }
  // Mended: PLplot's window device ends the whole process with status 1
  // when no X display opens; the run now goes on to the menu instead.
  if (trimRight(style.device) == kWindowDevice && !session.windowAvailable()) {
    session.console.writeError(
        " No X display could be opened: plot window skipped (save it with s as PostScript).\n");
    return false;
  }
  try {
    if (style.dark == 0) {
      p.scol0(kColourPaper, 255, 255, 255);
      p.scol0(kColourInk, 0, 0, 0);
    } else {
      p.scol0(kColourInk, 255, 255, 255);
      p.scol0(kColourPaper, 0, 0, 0);
    }
    p.scolbg(style.bgred, style.bggreen, style.bgblue);
    // The window device waits in plend until the page is dismissed, and its
    // keys are nowhere to be seen: say how to go on.
    if (trimRight(style.device) == kWindowDevice) session.console.writeError(kWindowWaitNotice);
    p.init();
    const PanelGrid grid = screen.panels();
    p.ssub(grid.across, grid.down);
    p.col0(kColourInk);
    p.width(1.0);
    screen.drawPanels(p);
    p.end();
  } catch (const PlotWindowQuit& quit) {
    // PLplot's quit key ended the process at once, with status 1 and the
    // report empty; the run now ends as "/" ends it, its files closed.
    recoverFrom(quit, p);
    throw ProgramStop(kExitUserStop, "Q typed in the plot window: the run stops here. Every file written so far "
                                     "has been closed.");
  } catch (const PlotterFailure& failure) {
    // Mended: PLplot's fatal errors ended the process with status 1,
    // leaving the report empty and the series files half written.
    recoverFrom(failure, p);
    session.console.writeError(fmt::format(" The plotting library failed ({}): plot not drawn.\n", failure.what()));
    return false;
  }
  return true;
}

// A drawing in the window, its axis titles clear of the tick labels as
// the window's font draws them (axis_titles.h).
bool drawOnWindow(PlotScreen& screen, PlotSession& session) {
  AxisTitlePlotter window(session.plotter);
  PlotSession onWindow{window, session.console, session.profile, session.windowAvailable};
  return drawScreen(screen, onWindow);
}

void showMenu(const PlotScreen& screen, Console& console) {
  writeLine(console, "");
  writeLine(console, "");
  for (std::string_view line : screen.menuBox()) writeMenuLine(console, line);
  writeLine(console, "");
  console.write(Line().at(kMenuColumn).text(" enter option number > ").str());
}

void save(PlotScreen& screen, PlotSession& session) {
  Console& console = session.console;
  writeLine(console, "");
  writeMenuLine(console, "NOTE: The image file you are about to create is PostScript. ");
  writeMenuLine(console, "To make this readily apparent to your OS we recommend adding");
  writeMenuLine(console, "the extension .ps to the file name.");
  console.write(Line().at(kMenuColumn).text("Enter plot file name > ").str());
  const std::optional<std::string> typed = console.readLine();
  std::string name = typed ? fixedField(normalizeLine(*typed), kFileNameLength) : std::string();
  lalign(name);
  // Mended: PLplot, given an empty name or a file it cannot create, asks
  // for another name on standard input and then ends the process, losing
  // the run. Such a name is answered like a failed read.
  if (!typed || trimRight(name).empty() || !plotFileCreatable(trimRight(name))) {
    writeLine(console, "");
    writeMenuLine(console, "Error reading plot file name");
    writeMenuLine(console, "Try again and do not forget to append");
    writeMenuLine(console, "the extension .ps");
    return;
  }
  PlotStyle& style = screen.style();
  session.plotter.setopt("geometry", session.profile.postscriptGeometry);
  // Mended: the PostScript device draws on its side by default, so the
  // saved page came out turned, and the single-file program's 1000-point
  // long side did not fit an A4 or Letter page. Upright, the drawing
  // spans the page's width and fits both pages.
  session.plotter.sori(kUprightOrientation);
  // Mended: upright, the single-file program's drawing came out nearly
  // square (600 by 562.5 points), its panels squashed; each program's
  // drawing now has its page's shape, 5:3 or 4:3.
  const std::optional<SavedPageShape> shape = savedPageShape(session.profile.postscriptGeometry);
  if (shape) session.plotter.sdidev(shape->margin, shape->aspect, 0.0, 0.0);
  setDevice(style, kPostScriptDevice);
  session.plotter.sdev(kPostScriptDevice);
  // No extension is added: the file is named exactly as typed.
  session.plotter.sfnam(trimRight(name));
  // Mended: the page's characters were smaller than the window's,
  // relative to the drawing, so titles and legends placed in character
  // heights above the frame's foot stood inside the frame, over the
  // curves. The page is drawn with the window's sizes and its texts
  // where the window has them (saved_page.h), its axis titles clear of
  // the tick labels as the page's font draws them.
  SavedPagePlotter page(session.plotter, shape ? *shape : SavedPageShape{});
  PlotSession onPage{page, session.console, session.profile, session.windowAvailable};
  const bool drawn = drawScreen(screen, onPage);
  setDevice(style, kWindowDevice);
  if (!drawn) {
    // The file holds part of the plot at most: better none than a wrong one.
    std::error_code ignored;
    std::filesystem::remove(plotFilePath(trimRight(name)), ignored);
    session.console.writeError(fmt::format(" Plot file {} not saved.\n", trimRight(name)));
    return;
  }
  // Mended: a plot file cut short by a full disk was reported as saved.
  if (!session.plotter.fileWritten()) {
    throw FileWriteError(std::string(trimRight(name)), "the PostScript file is incomplete");
  }
}

void writeUnknownOption(Console& console) {
  writeLine(console, "");
  writeLine(console, Line().at(kNoteColumn).text("unknown option re-enter a valid request").str());
}

enum class MenuStep { kMenu, kReset, kLeave, kNoMorePlots };

// One menu answer, carried out. Returns what comes next.
MenuStep answerMenu(PlotScreen& screen, PlotSession& session) {
  Console& console = session.console;
  const std::string answer = readAnswerField(console, kMenuAnswerLength);
  if (answer == "S " || answer == "s ") {
    save(screen, session);
    return MenuStep::kMenu;
  }
  if (answer == "N " || answer == "n ") return MenuStep::kNoMorePlots;
  if (answer == "C " || answer == "c " || answer == "  " || answer == "Y " || answer == "y ") {
    return MenuStep::kLeave;
  }
  // Neither a letter nor a number: the menu again (both programs).
  const std::optional<long long> number = readFixedInt(answer);
  if (!number) return MenuStep::kMenu;
  const int option = static_cast<int>(*number);
  if (option >= kFirstStyleOption && option <= kLastStyleOption) {
    sfspltstyle(screen.style(), option, console);
  } else if (option == kReplot) {
    setDevice(screen.style(), kWindowDevice);
    session.plotter.setopt("geometry", kWindowGeometry);
    session.plotter.sdev(trimRight(screen.style().device));
    drawOnWindow(screen, session);
  } else if (option == kStyleReset) {
    return MenuStep::kReset;
  } else if (option < kFirstExtraItem || option > kLastExtraItem || !screen.editExtraItem(option, console)) {
    writeUnknownOption(console);
  }
  return MenuStep::kMenu;
}

}  // namespace

StandardMenuBox::StandardMenuBox(std::string_view line6, std::string_view line7, std::string_view line8,
                                 std::string_view line9)
    : lines_{"|************* plot options menu **************|",
             "| replot             [0]  minor ticks y   [11] |",
             "| background color   [1]  major ticks z    [-] |",
             "| frame color        [-]  minor ticks z    [-] |",
             "| text color         [-]  max. x          [14] |",
             line6,
             line7,
             line8,
             line9,
             "| major ticks x      [8]  min. z           [-] |",
             "| minor ticks x      [9]  symbol type      [-] |",
             "| major ticks y     [10]  symbol color     [-] |",
             "|                                              |",
             "|              reset options  [99]             |",
             "|----------------------------------------------|",
             "|    [s]ave   <[c]ontinue>  [n]o more plots    |",
             "|______________________________________________|"} {}

PlotCycleResult runPlotCycle(PlotScreen& screen, PlotSession& session) {
  for (;;) {
    sfspltstyle(screen.style(), kStyleReset, session.console);
    if (!screen.setUp(session.console)) return {};
    setDevice(screen.style(), kWindowDevice);
    session.plotter.sdev(kWindowDevice);
    session.plotter.setopt("geometry", kWindowGeometry);
    drawOnWindow(screen, session);

    MenuStep step = MenuStep::kMenu;
    while (step == MenuStep::kMenu) {
      showMenu(screen, session.console);
      step = answerMenu(screen, session);
    }
    if (step == MenuStep::kLeave) return {};
    if (step == MenuStep::kNoMorePlots) return {.noMorePlots = true};
  }
}

AxisFrame xyFrame(const PlotStyle& style) {
  return {style.xmin, style.xmax, style.ymin, style.ymax, style.xmajor, style.xminor, style.ymajor, style.yminor};
}

AxisFrame xzFrame(const PlotStyle& style) {
  return {style.xmin, style.xmax, style.zmin, style.zmax, style.xmajor, style.xminor, style.zmajor, style.zminor};
}

void drawAxes(Plotter& plotter, const AxisFrame& frame) {
  // Mended: PLplot's own labels took their decimals from the spacing's
  // leading digit (0.25 written "0.3") and wrote long year axes in units
  // of a power of ten with an "(x10^3)" that overlapped the last label.
  // The labels come from the label function ("o"), exact for the spacing.
  const TickLabelFormat labels{{tickDecimals(frame.xmajor), 0}, valueAxisLabels(frame.ymajor)};
  plotter.slabelfunc(labels);
  plotter.axes(frame.xmin, frame.ymin, "abitnro", frame.xmajor, frame.xminor, "abinstvo", frame.ymajor,
               frame.yminor);
  if (labels.y.exponent != 0) {
    // Where PLplot puts the power of ten of its own labels: over the axis.
    std::array<char, 24> note{};
    plotter.mtex("t", 2.0, 0.0, 1.0, exponentNote(labels.y.exponent, note));
  }
}

void beginPanel(Plotter& plotter, const AxisFrame& frame, const Viewport& viewport) {
  plotter.adv(0);
  plotter.col0(kColourInk);
  plotter.width(1.0);
  plotter.vpor(viewport.xmin, viewport.xmax, viewport.ymin, viewport.ymax);
  plotter.wind(frame.xmin, frame.xmax, frame.ymin, frame.ymax);
  drawAxes(plotter, frame);
}

void endPanel(Plotter& plotter) {
  plotter.col0(kColourInk);
  plotter.width(1.0);
}

PlotPoints::PlotPoints(int capacity) : capacity_(static_cast<std::size_t>(capacity)) {
  // Reserved, not filled: only the room of the points drawn is ever
  // written, and drawing allocates nothing.
  x_.reserve(capacity_);
  y_.reserve(capacity_);
}

void PlotPoints::add(double x, double y) {
  assert(size_ < capacity_);
  if (size_ >= capacity_) return;
  if (size_ == x_.size()) {
    x_.push_back(x);
    y_.push_back(y);
  } else {
    x_[size_] = x;
    y_[size_] = y;
  }
  ++size_;
}

namespace {

constexpr std::string_view kExtraPrompt = "to > ";

// The lines before an extra item's answer.
void writeExtraPrompt(Console& console, std::string_view text, double value) {
  writeLine(console, "");
  writeLine(console, Line().at(kMenuColumn).text(text).text(formatFAtLeast(value, 8, 3)).str());
  console.write(Line().at(kNoteColumn).text(kExtraPrompt).str());
}

}  // namespace

void editExtraReal(Console& console, std::string_view text, float& value) {
  writeExtraPrompt(console, text, static_cast<double>(value));
  readStyleFreeReal(console, value, kExtraPrompt);
}

void editExtraInt(Console& console, std::string_view text, int& value) {
  writeExtraPrompt(console, text, static_cast<double>(value));
  readStyleFreeInt(console, value, kExtraPrompt);
}

}  // namespace tolv
