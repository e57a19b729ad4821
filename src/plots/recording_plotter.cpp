/*
 * Stands in for PLplot in tests: each Plotter call is appended to calls_ as a PlotCall holding its
 * PLplot name, its numbers, its texts and copies of its points, and transcript, named and count
 * read that list back. A call named by failingCall or quitCall is recorded first and then throws,
 * as PlplotPlotter's calls do when PLplot fails or its window is quit. gchr and gspa answer with
 * the preset characterHeight and subpage. clear empties the record but keeps the point vectors'
 * storage, which recordPoints hands out again in the same order.
 */
#include "plots/recording_plotter.h"

#include <fmt/format.h>

namespace tolv {

// Texts come before numbers whatever their order in the call, and points show only as the count of
// x: an axes call with options "bc" and "bcnst" and x0 of 0 reads plaxes(bc, bcnst, 0, ...).
std::string PlotCall::str() const {
  std::string args;
  auto append = [&args](std::string_view item) {
    if (!args.empty()) args += ", ";
    args += item;
  };
  for (const std::string& t : texts) append(t);
  for (double v : numbers) append(fmt::format("{:g}", v));
  if (!x.empty() || !y.empty()) append(fmt::format("{} points", x.size()));
  return fmt::format("{}({})", name, args);
}

// The call is pushed before the failure checks, so a failed or quit call still shows in the
// transcript. The returned reference lives only until the next add, whose push_back may reallocate
// calls_.
PlotCall& RecordingPlotter::add(std::string_view name, std::vector<double> numbers,
                                std::vector<std::string> texts) {
  calls_.push_back(PlotCall{std::string(name), std::move(numbers), std::move(texts), {}, {}});
  if (name == failingCall) throw PlotterFailure(fmt::format("{}: failure made by the test", name));
  if (name == quitCall) throw PlotWindowQuit();
  return calls_.back();
}

void RecordingPlotter::sdev(std::string_view device) { add("plsdev", {}, {std::string(device)}); }

void RecordingPlotter::setopt(std::string_view option, std::string_view value) {
  add("plsetopt", {}, {std::string(option), std::string(value)});
}

void RecordingPlotter::sfnam(std::string_view fileName) { add("plsfnam", {}, {std::string(fileName)}); }

void RecordingPlotter::sori(int orientation) { add("plsori", {double(orientation)}); }

void RecordingPlotter::sdidev(double margin, double aspect, double jx, double jy) {
  add("plsdidev", {margin, aspect, jx, jy});
}

void RecordingPlotter::scol0(int index, int r, int g, int b) {
  add("plscol0", {double(index), double(r), double(g), double(b)});
}

void RecordingPlotter::scolbg(int r, int g, int b) { add("plscolbg", {double(r), double(g), double(b)}); }

void RecordingPlotter::init() { add("plinit"); }

void RecordingPlotter::ssub(int nx, int ny) { add("plssub", {double(nx), double(ny)}); }

void RecordingPlotter::schr(double def, double scale) { add("plschr", {def, scale}); }

void RecordingPlotter::smaj(double def, double scale) { add("plsmaj", {def, scale}); }

void RecordingPlotter::smin(double def, double scale) { add("plsmin", {def, scale}); }

void RecordingPlotter::ssym(double def, double scale) { add("plssym", {def, scale}); }

CharacterHeight RecordingPlotter::gchr() {
  add("plgchr");
  // Answers with the preset characterHeight, whatever earlier schr calls set.
  return characterHeight;
}

SubpageBox RecordingPlotter::gspa() {
  add("plgspa");
  return subpage;
}

void RecordingPlotter::adv(int page) { add("pladv", {double(page)}); }

void RecordingPlotter::vpor(double xmin, double xmax, double ymin, double ymax) {
  add("plvpor", {xmin, xmax, ymin, ymax});
}

void RecordingPlotter::wind(double xmin, double xmax, double ymin, double ymax) {
  add("plwind", {xmin, xmax, ymin, ymax});
}

void RecordingPlotter::slabelfunc(TickLabelFormat format) {
  // Only the format's decimals and exponents are recorded, x's two before y's; no label callback
  // is installed.
  add("plslabelfunc", {double(format.x.decimals), double(format.x.exponent), double(format.y.decimals),
                       double(format.y.exponent)});
}

void RecordingPlotter::axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
                            std::string_view yopt, double ytick, int nysub) {
  add("plaxes", {x0, y0, xtick, double(nxsub), ytick, double(nysub)},
      {std::string(xopt), std::string(yopt)});
}

void RecordingPlotter::col0(int index) { add("plcol0", {double(index)}); }

void RecordingPlotter::width(double w) { add("plwidth", {w}); }

void RecordingPlotter::lsty(int style) { add("pllsty", {double(style)}); }

void RecordingPlotter::line(std::span<const double> x, std::span<const double> y) {
  // x and y are stored in full, each at its own length; unlike PlplotPlotter's pointCount, nothing
  // cuts them to the shorter.
  PlotCall& call = add("plline");
  call.x = recordPoints(x);
  call.y = recordPoints(y);
}

void RecordingPlotter::poin(std::span<const double> x, std::span<const double> y, int code) {
  PlotCall& call = add("plpoin", {double(code)});
  call.x = recordPoints(x);
  call.y = recordPoints(y);
}

std::vector<double> RecordingPlotter::recordPoints(std::span<const double> values) {
  // Takes the next spare vector that clear kept, so a test drawing the same plot again reuses the
  // storage of its last round; past the spares it starts a new vector.
  std::vector<double> points = nextSpare_ < spare_.size() ? std::move(spare_[nextSpare_++]) : std::vector<double>{};
  points.assign(values.begin(), values.end());
  return points;
}

void RecordingPlotter::clear() {
  // The storage in the order the calls used it, then what they left unused.
  spareNext_.clear();
  // Vectors that never held storage are skipped, since moving them would give recordPoints nothing
  // to reuse.
  for (PlotCall& call : calls_) {
    for (std::vector<double>* points : {&call.x, &call.y}) {
      if (points->capacity() == 0) continue;
      points->clear();
      spareNext_.push_back(std::move(*points));
    }
  }
  // Spares of the last round that recordPoints never took go to the back.
  for (std::size_t k = nextSpare_; k < spare_.size(); ++k) spareNext_.push_back(std::move(spare_[k]));
  // The swap keeps spareNext_'s buffer for the next clear instead of freeing it, and nextSpare_
  // restarts so the vectors are handed out from the first.
  spare_.swap(spareNext_);
  nextSpare_ = 0;
  calls_.clear();
}

void RecordingPlotter::font(int f) { add("plfont", {double(f)}); }

void RecordingPlotter::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  add("pllab", {}, {std::string(xlabel), std::string(ylabel), std::string(title)});
}

void RecordingPlotter::mtex(std::string_view side, double disp, double pos, double just,
                            std::string_view text) {
  add("plmtex", {disp, pos, just}, {std::string(side), std::string(text)});
}

void RecordingPlotter::end() { add("plend"); }

void RecordingPlotter::recover() {
  add("recover");
  // The recover call is recorded before failRecovery makes it throw.
  if (failRecovery) throw PlotterFailure("recover: failure made by the test");
}

// Copies of the matching calls in the order they were made; empty when none matched.
std::vector<PlotCall> RecordingPlotter::named(std::string_view name) const {
  std::vector<PlotCall> found;
  for (const PlotCall& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

std::size_t RecordingPlotter::count(std::string_view name) const {
  std::size_t n = 0;
  for (const PlotCall& call : calls_) n += call.name == name ? 1 : 0;
  return n;
}

std::string RecordingPlotter::transcript() const {
  std::string text;
  for (const PlotCall& call : calls_) {
    text += call.str();
    text += '\n';
  }
  return text;
}

}  // namespace tolv
