#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plots/text_fonts.h"

namespace tolv {

// How the numeric labels of one axis are written: each tick's value
// divided by 10^exponent, in fixed point with `decimals` decimals.
struct AxisLabels {
  int decimals = 0;
  int exponent = 0;
  bool operator==(const AxisLabels&) const = default;
};

// The labels of the x and the y axis of the next plaxes (axis_ticks.h
// chooses them from each axis's spacing).
struct TickLabelFormat {
  AxisLabels x;
  AxisLabels y;
};

// The character height of the drawing in millimetres of its page, as
// PLplot keeps it: the default of the page and its panels, and the
// height in use.
struct CharacterHeight {
  double byDefault = 0.0;
  double current = 0.0;
};

// The current panel (subpage) in millimetres from the page's lower left
// corner.
struct SubpageBox {
  double xmin = 0.0;
  double xmax = 0.0;
  double ymin = 0.0;
  double ymax = 0.0;
};

// The plotting library stopped a drawing it could not finish (PLplot's
// fatal errors, which would otherwise end the process). The drawing is
// lost; the plotter's recover() makes the library usable again.
class PlotterFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A capital Q typed in a plot window: PLplot's quit key, which the library
// turns into a fatal error without a message. The user asks to end the
// program there.
class PlotWindowQuit : public PlotterFailure {
 public:
  PlotWindowQuit() : PlotterFailure("Q typed in the plot window") {}
};

// The drawing calls the plot screens make, one method per plotting-library
// call they use. The real implementation forwards to PLplot; a recording
// one keeps the calls for tests.
class Plotter {
 public:
  virtual ~Plotter() = default;
  virtual void sdev(std::string_view device) = 0;                     // plsdev
  virtual void setopt(std::string_view option, std::string_view value) = 0;  // plsetopt
  virtual void sfnam(std::string_view fileName) = 0;                  // plsfnam
  virtual void sori(int orientation) = 0;                             // plsori
  // The drawing's place on the device: margin, aspect ratio, justification.
  virtual void sdidev(double margin, double aspect, double jx, double jy) = 0;  // plsdidev
  virtual void scol0(int index, int r, int g, int b) = 0;             // plscol0
  virtual void scolbg(int r, int g, int b) = 0;                       // plscolbg
  virtual void init() = 0;                                            // plinit
  virtual void ssub(int nx, int ny) = 0;                              // plssub
  // Sizes: `def` millimetres (0 keeps the default) times `scale`.
  virtual void schr(double def, double scale) = 0;                    // plschr: characters
  virtual void smaj(double def, double scale) = 0;                    // plsmaj: major ticks
  virtual void smin(double def, double scale) = 0;                    // plsmin: minor ticks
  virtual void ssym(double def, double scale) = 0;                    // plssym: symbols
  virtual CharacterHeight gchr() = 0;                                 // plgchr
  virtual SubpageBox gspa() = 0;                                      // plgspa
  virtual void adv(int page) = 0;                                     // pladv
  virtual void vpor(double xmin, double xmax, double ymin, double ymax) = 0;  // plvpor
  virtual void wind(double xmin, double xmax, double ymin, double ymax) = 0;  // plwind
  // The labels of the axes drawn next with the option "o" (plslabelfunc).
  virtual void slabelfunc(TickLabelFormat format) = 0;                // plslabelfunc
  virtual void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
                    std::string_view yopt, double ytick, int nysub) = 0;      // plaxes
  virtual void col0(int index) = 0;                                   // plcol0
  virtual void width(double w) = 0;                                   // plwidth
  virtual void lsty(int style) = 0;                                   // pllsty
  virtual void line(std::span<const double> x, std::span<const double> y) = 0;  // plline
  virtual void poin(std::span<const double> x, std::span<const double> y, int code) = 0;  // plpoin
  virtual void font(int f) = 0;                                       // plfont
  virtual void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) = 0;  // pllab
  virtual void mtex(std::string_view side, double disp, double pos, double just,
                    std::string_view text) = 0;                       // plmtex
  virtual void end() = 0;                                             // plend

  // The font the device draws texts in now and its size, for placing
  // one text clear of another (PLplot measures texts only inside).
  virtual DeviceFont textFont() const = 0;

  // After end(): whether the file of a drawing on a file device was
  // written whole. The library reports no failed write of its own, so a
  // plot saved on a full disk would be lost without a word. Plotters that
  // write no file keep the default.
  virtual bool fileWritten() const { return true; }

  // After a PlotterFailure: ends the failed drawing as it stands, without
  // waiting in its window, so that the next drawing starts afresh.
  // Throws PlotterFailure when the library cannot be brought back.
  virtual void recover() {}
};

// Draws nothing: the base of plotters that only look at some calls.
class NullPlotter : public Plotter {
 public:
  void sdev(std::string_view) override {}
  void setopt(std::string_view, std::string_view) override {}
  void sfnam(std::string_view) override {}
  void sori(int) override {}
  void sdidev(double, double, double, double) override {}
  void scol0(int, int, int, int) override {}
  void scolbg(int, int, int) override {}
  void init() override {}
  void ssub(int, int) override {}
  void schr(double, double) override {}
  void smaj(double, double) override {}
  void smin(double, double) override {}
  void ssym(double, double) override {}
  CharacterHeight gchr() override { return {}; }
  SubpageBox gspa() override { return {}; }
  void adv(int) override {}
  void vpor(double, double, double, double) override {}
  void wind(double, double, double, double) override {}
  void slabelfunc(TickLabelFormat) override {}
  void axes(double, double, std::string_view, double, int, std::string_view, double, int) override {}
  void col0(int) override {}
  void width(double) override {}
  void lsty(int) override {}
  void line(std::span<const double>, std::span<const double>) override {}
  void poin(std::span<const double>, std::span<const double>, int) override {}
  void font(int) override {}
  void lab(std::string_view, std::string_view, std::string_view) override {}
  void mtex(std::string_view, double, double, double, std::string_view) override {}
  void end() override {}
  DeviceFont textFont() const override { return {}; }
};

// Passes every call on to another plotter: the base of plotters that
// change or watch a few calls of a real one.
class ForwardingPlotter : public Plotter {
 public:
  explicit ForwardingPlotter(Plotter& target) : target_(target) {}

  void sdev(std::string_view device) override { target_.sdev(device); }
  void setopt(std::string_view option, std::string_view value) override { target_.setopt(option, value); }
  void sfnam(std::string_view fileName) override { target_.sfnam(fileName); }
  void sori(int orientation) override { target_.sori(orientation); }
  void sdidev(double margin, double aspect, double jx, double jy) override {
    target_.sdidev(margin, aspect, jx, jy);
  }
  void scol0(int index, int r, int g, int b) override { target_.scol0(index, r, g, b); }
  void scolbg(int r, int g, int b) override { target_.scolbg(r, g, b); }
  void init() override { target_.init(); }
  void ssub(int nx, int ny) override { target_.ssub(nx, ny); }
  void schr(double def, double scale) override { target_.schr(def, scale); }
  void smaj(double def, double scale) override { target_.smaj(def, scale); }
  void smin(double def, double scale) override { target_.smin(def, scale); }
  void ssym(double def, double scale) override { target_.ssym(def, scale); }
  CharacterHeight gchr() override { return target_.gchr(); }
  SubpageBox gspa() override { return target_.gspa(); }
  void adv(int page) override { target_.adv(page); }
  void vpor(double xmin, double xmax, double ymin, double ymax) override { target_.vpor(xmin, xmax, ymin, ymax); }
  void wind(double xmin, double xmax, double ymin, double ymax) override { target_.wind(xmin, xmax, ymin, ymax); }
  void slabelfunc(TickLabelFormat format) override { target_.slabelfunc(format); }
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
            double ytick, int nysub) override {
    target_.axes(x0, y0, xopt, xtick, nxsub, yopt, ytick, nysub);
  }
  void col0(int index) override { target_.col0(index); }
  void width(double w) override { target_.width(w); }
  void lsty(int style) override { target_.lsty(style); }
  void line(std::span<const double> x, std::span<const double> y) override { target_.line(x, y); }
  void poin(std::span<const double> x, std::span<const double> y, int code) override { target_.poin(x, y, code); }
  void font(int f) override { target_.font(f); }
  void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) override {
    target_.lab(xlabel, ylabel, title);
  }
  void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) override {
    target_.mtex(side, disp, pos, just, text);
  }
  void end() override { target_.end(); }
  DeviceFont textFont() const override { return target_.textFont(); }
  bool fileWritten() const override { return target_.fileWritten(); }
  void recover() override { target_.recover(); }

 private:
  Plotter& target_;
};

}  // namespace tolv
