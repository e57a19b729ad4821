#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plots/plotter.h"

namespace tolv {

// One recorded call: the PLplot name, its numbers and texts in argument
// order, and the points of plline / plpoin.
struct PlotCall {
  std::string name;              // "plcol0", "plline", ...
  std::vector<double> numbers;   // numeric arguments in order (plpoin: the code)
  std::vector<std::string> texts;  // text arguments in order
  std::vector<double> x;         // plline / plpoin points
  std::vector<double> y;

  // One readable line, e.g. "plcol0(15)" or "pllab(Years, Indices,  )".
  std::string str() const;
};

// Keeps every call for tests: nothing is drawn.
class RecordingPlotter final : public Plotter {
 public:
  void sdev(std::string_view device) override;
  void setopt(std::string_view option, std::string_view value) override;
  void sfnam(std::string_view fileName) override;
  void sori(int orientation) override;
  void sdidev(double margin, double aspect, double jx, double jy) override;
  void scol0(int index, int r, int g, int b) override;
  void scolbg(int r, int g, int b) override;
  void init() override;
  void ssub(int nx, int ny) override;
  void schr(double def, double scale) override;
  void smaj(double def, double scale) override;
  void smin(double def, double scale) override;
  void ssym(double def, double scale) override;
  CharacterHeight gchr() override;  // recorded as "plgchr", answers characterHeight
  SubpageBox gspa() override;       // recorded as "plgspa", answers subpage
  void adv(int page) override;
  void vpor(double xmin, double xmax, double ymin, double ymax) override;
  void wind(double xmin, double xmax, double ymin, double ymax) override;
  void slabelfunc(TickLabelFormat format) override;
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
            std::string_view yopt, double ytick, int nysub) override;
  void col0(int index) override;
  void width(double w) override;
  void lsty(int style) override;
  void line(std::span<const double> x, std::span<const double> y) override;
  void poin(std::span<const double> x, std::span<const double> y, int code) override;
  void font(int f) override;
  void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) override;
  void mtex(std::string_view side, double disp, double pos, double just,
            std::string_view text) override;
  void end() override;
  DeviceFont textFont() const override { return textFontInUse; }
  bool fileWritten() const override { return !failFileWrites; }
  void recover() override;  // recorded as "recover"

  // Tests set this to have every plot file fail as on a full disk.
  bool failFileWrites = false;
  // Tests set this to a call's PLplot name ("plaxes", "plinit", ...) to
  // have that call fail, each time, as the library's fatal errors do.
  std::string failingCall;
  // As failingCall, for the window's quit key (a capital Q) at that call.
  std::string quitCall;
  // Tests set this to have recover() fail too.
  bool failRecovery = false;
  // What plgchr and plgspa answer; nothing known (zeros) unless a test
  // sets them.
  CharacterHeight characterHeight;
  SubpageBox subpage;
  // The font texts are measured in; none (a text takes no room) unless a
  // test sets one.
  DeviceFont textFontInUse;

  const std::vector<PlotCall>& calls() const { return calls_; }
  // Forgets the calls; their point storage is kept for the next calls'
  // points (a run records the same screens again), so that recording a
  // million points costs a copy and no fresh memory.
  void clear();

  // The calls with this name, in order.
  std::vector<PlotCall> named(std::string_view name) const;
  std::size_t count(std::string_view name) const;
  // Every call's str(), one per line.
  std::string transcript() const;

 private:
  PlotCall& add(std::string_view name, std::vector<double> numbers = {},
                std::vector<std::string> texts = {});
  // A copy of one coordinate of a plline / plpoin in the next spare
  // storage, taken in the order it was used.
  std::vector<double> recordPoints(std::span<const double> values);
  std::vector<PlotCall> calls_;
  std::vector<std::vector<double>> spare_, spareNext_;
  std::size_t nextSpare_ = 0;
};

}  // namespace tolv
