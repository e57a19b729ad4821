#include "plots/plplot_plotter.h"

#include <X11/Xlib.h>
#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/console.h"

#include "plots/axis_ticks.h"
#include "plots/postscript_bounding_box.h"

namespace tolv {

namespace {

// The thread that drives PLplot: the exit hook throws only there.
std::thread::id plplotThread;

// PLplot's window device keeps the display of a failed opening in its
// own state and crashes on the next window it opens: after such a
// failure this process draws no more windows.
bool windowDeviceLost = false;

// PLplot's exit hook. plexit calls it with the text of a fatal error and,
// whatever it returns, then calls plend and exit() with the returned
// status, which would end the run with its files unwritten. So it throws
// instead, and the error comes back from the PLplot call as a
// PlotterFailure. The exception passes through PLplot's C frames: the
// library and its drivers carry unwind tables (.eh_frame with its search
// table, as every x86-64 object does), and those frames hold nothing that
// recover()'s plend does not free. On another thread there is no caller
// to catch it, and PLplot ends the process with the abnormal-end status.
int throwOnPlplotExit(const char* message) {
  if (std::this_thread::get_id() != plplotThread) return kExitAbnormal;
  // The window device's quit key (a capital Q) is the one fatal error
  // PLplot raises without a text.
  if (message == nullptr || *message == '\0') throw PlotWindowQuit();
  throw PlotterFailure(message);
}

// PLplot takes NUL-terminated texts; the views handed in need not be.
std::string cText(std::string_view text) { return std::string(text); }

PLINT pointCount(std::span<const double> x, std::span<const double> y) {
  return static_cast<PLINT>(std::min(x.size(), y.size()));
}

// PLplot's label callback: the tick label of `value` on `axis`, cut to
// the library's buffer.
void writeTickLabel(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  if (length <= 0) return;
  const auto& format = *static_cast<const TickLabelFormat*>(data);
  const std::string text = axisTickLabel(value, axis == PL_X_AXIS ? format.x : format.y);
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
  std::copy_n(text.data(), n, label);
  label[n] = '\0';
}

}  // namespace

std::string plotFilePath(std::string_view fileName) {
  // PLplot takes the name "-" for standard output. A typed plot-file name
  // must only ever name a file: a relative name gets "./" in front, which
  // names the same file.
  std::string path(fileName);
  if (!path.empty() && path.front() != '/') path.insert(0, "./");
  return path;
}

PlplotPlotter::PlplotPlotter() {
  plplotThread = std::this_thread::get_id();
  plsexit(&throwOnPlplotExit);
}

void PlplotPlotter::sdev(std::string_view device) {
  device_ = device;
  plsdev(device_.c_str());
}

void PlplotPlotter::setopt(std::string_view option, std::string_view value) {
  plsetopt(cText(option).c_str(), cText(value).c_str());
}

void PlplotPlotter::sfnam(std::string_view fileName) {
  fileName_ = fileName;
  plsfnam(plotFilePath(fileName).c_str());
}

void PlplotPlotter::sori(int orientation) { plsori(orientation); }

void PlplotPlotter::sdidev(double margin, double aspect, double jx, double jy) { plsdidev(margin, aspect, jx, jy); }

void PlplotPlotter::scol0(int index, int r, int g, int b) { plscol0(index, r, g, b); }

void PlplotPlotter::scolbg(int r, int g, int b) { plscolbg(r, g, b); }

void PlplotPlotter::init() {
  const bool window = device_ == kWindowDevice;
  if (window && windowDeviceLost) throw PlotterFailure("no plot window after one failed to open");
  try {
    plinit();
  } catch (const PlotterFailure&) {
    if (window) windowDeviceLost = true;
    windowDisplayProbe().release();
    throw;
  }
  // PLplot has its own connection now: the window check's can go.
  windowDisplayProbe().release();
}

void PlplotPlotter::ssub(int nx, int ny) { plssub(nx, ny); }

void PlplotPlotter::schr(double def, double scale) { plschr(def, scale); }

void PlplotPlotter::smaj(double def, double scale) { plsmaj(def, scale); }

void PlplotPlotter::smin(double def, double scale) { plsmin(def, scale); }

void PlplotPlotter::ssym(double def, double scale) { plssym(def, scale); }

CharacterHeight PlplotPlotter::gchr() {
  PLFLT byDefault = 0.0, current = 0.0;
  plgchr(&byDefault, &current);
  return {byDefault, current};
}

SubpageBox PlplotPlotter::gspa() {
  PLFLT xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  plgspa(&xmin, &xmax, &ymin, &ymax);
  return {xmin, xmax, ymin, ymax};
}

void PlplotPlotter::adv(int page) { pladv(page); }

void PlplotPlotter::vpor(double xmin, double xmax, double ymin, double ymax) {
  plvpor(xmin, xmax, ymin, ymax);
}

void PlplotPlotter::wind(double xmin, double xmax, double ymin, double ymax) {
  plwind(xmin, xmax, ymin, ymax);
}

void PlplotPlotter::slabelfunc(TickLabelFormat format) {
  labels_ = format;
  plslabelfunc(&writeTickLabel, &labels_);
}

void PlplotPlotter::axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
                         std::string_view yopt, double ytick, int nysub) {
  plaxes(x0, y0, cText(xopt).c_str(), xtick, nxsub, cText(yopt).c_str(), ytick, nysub);
}

void PlplotPlotter::col0(int index) { plcol0(index); }

// plwid of the older libraries is plwidth in 5.15.
void PlplotPlotter::width(double w) { plwidth(w); }

void PlplotPlotter::lsty(int style) { pllsty(style); }

void PlplotPlotter::line(std::span<const double> x, std::span<const double> y) {
  plline(pointCount(x, y), x.data(), y.data());
}

void PlplotPlotter::poin(std::span<const double> x, std::span<const double> y, int code) {
  plpoin(pointCount(x, y), x.data(), y.data(), code);
}

void PlplotPlotter::font(int f) { plfont(f); }

void PlplotPlotter::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  pllab(cText(xlabel).c_str(), cText(ylabel).c_str(), cText(title).c_str());
}

void PlplotPlotter::mtex(std::string_view side, double disp, double pos, double just,
                         std::string_view text) {
  plmtex(cText(side).c_str(), disp, pos, just, cText(text).c_str());
}

void PlplotPlotter::end() {
  plend();
  // The device's bounding box takes its guesses of the texts' extents,
  // which reach past the page: it is cut to the drawing.
  fileWritten_ = device_ != kPostScriptDevice ||
                 (postScriptFileComplete(fileName_) && fitPostScriptBoundingBox(plotFilePath(fileName_)));
}

DeviceFont PlplotPlotter::textFont() const {
  if (device_ == kPostScriptDevice) return {&kPostScriptFont, kPostScriptEmPerCharacter, kPostScriptEmPerCharacter};
  return {&kStrokeFont, 1.0, 1.0};
}

void PlplotPlotter::recover() {
  fileWritten_ = false;
  // The failed page is closed as it stands: no wait in its window.
  plspause(0);
  plend();
}

bool plotFileCreatable(std::string_view fileName) {
  std::FILE* file = std::fopen(plotFilePath(fileName).c_str(), "w");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool postScriptFileComplete(std::string_view fileName) {
  constexpr std::string_view kTrailerEnd = "%%EOF\n";
  const std::string path = plotFilePath(fileName);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec) || size < kTrailerEnd.size()) return false;
  std::ifstream in(path, std::ios::binary);
  in.seekg(-static_cast<std::streamoff>(kTrailerEnd.size()), std::ios::end);
  std::string tail(kTrailerEnd.size(), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return in && tail == kTrailerEnd;
}

bool DisplayProbe::hold() {
  if (held_) return true;
  if (!opener_.displayNamed()) return false;
  for (int attempt = 1; attempt <= kAttempts && !held_; ++attempt) {
    if (attempt > 1) opener_.pause(kPause);
    held_ = opener_.open();
  }
  return held_;
}

void DisplayProbe::release() {
  if (!held_) return;
  opener_.close();
  held_ = false;
}

namespace {

class XlibOpener final : public DisplayProbe::Opener {
 public:
  bool displayNamed() const override {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != '\0';
  }
  bool open() override {
    display_ = XOpenDisplay(nullptr);
    return display_ != nullptr;
  }
  void close() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
  }
  void pause(std::chrono::milliseconds wait) override { std::this_thread::sleep_for(wait); }

 private:
  Display* display_ = nullptr;
};

}  // namespace

DisplayProbe& windowDisplayProbe() {
  static XlibOpener opener;
  static DisplayProbe probe(opener);
  return probe;
}

bool windowDisplayAvailable() {
  if (windowDeviceLost) return false;
  return windowDisplayProbe().hold();
}

}  // namespace tolv
