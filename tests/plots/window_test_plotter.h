#pragma once

// The real PLplot plotter with a flag that tells a PageDismisser when the
// window device is waiting at the end of a page (inside plend).

#include <atomic>
#include <string>

#include "plots/plplot_plotter.h"

namespace tolv::testing {

class WindowTestPlotter final : public Plotter {
 public:
  // The number of the window page waiting inside plend, else 0.
  std::atomic<int> waitingPage{0};

  void sdev(std::string_view device) override {
    device_ = std::string(device);
    real_.sdev(device);
  }
  void setopt(std::string_view option, std::string_view value) override { real_.setopt(option, value); }
  void sfnam(std::string_view fileName) override { real_.sfnam(fileName); }
  void sori(int orientation) override { real_.sori(orientation); }
  void scol0(int index, int r, int g, int b) override { real_.scol0(index, r, g, b); }
  void scolbg(int r, int g, int b) override { real_.scolbg(r, g, b); }
  void init() override { real_.init(); }
  void ssub(int nx, int ny) override { real_.ssub(nx, ny); }
  void adv(int page) override { real_.adv(page); }
  void vpor(double a, double b, double c, double d) override { real_.vpor(a, b, c, d); }
  void wind(double a, double b, double c, double d) override { real_.wind(a, b, c, d); }
  void slabelfunc(TickLabelFormat format) override { real_.slabelfunc(format); }
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
            double ytick, int nysub) override {
    real_.axes(x0, y0, xopt, xtick, nxsub, yopt, ytick, nysub);
  }
  void col0(int index) override { real_.col0(index); }
  void width(double w) override { real_.width(w); }
  void lsty(int style) override { real_.lsty(style); }
  void line(std::span<const double> x, std::span<const double> y) override { real_.line(x, y); }
  void poin(std::span<const double> x, std::span<const double> y, int code) override { real_.poin(x, y, code); }
  void font(int f) override { real_.font(f); }
  void lab(std::string_view x, std::string_view y, std::string_view t) override { real_.lab(x, y, t); }
  void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) override {
    real_.mtex(side, disp, pos, just, text);
  }
  void recover() override { real_.recover(); }
  void end() override {
    const bool window = device_ == "xwin";
    if (window) waitingPage = ++pages_;
    try {
      real_.end();
    } catch (...) {
      waitingPage = 0;  // the library gave the page up (Q in the window)
      throw;
    }
    waitingPage = 0;
  }

 private:
  PlplotPlotter real_;
  std::string device_;
  int pages_ = 0;
};

}  // namespace tolv::testing
