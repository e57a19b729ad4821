#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "plots/plotter.h"

namespace tolv {

// Forwards every call to PLplot 5.15 (the library's one stream). PLplot's
// fatal errors come back from the call as PlotterFailure instead of
// ending the process.
class PlplotPlotter final : public Plotter {
 public:
  PlplotPlotter();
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
  CharacterHeight gchr() override;
  SubpageBox gspa() override;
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
  // The stroke font on the window; Helvetica on the PostScript device,
  // as large as on a page whose millimetres are PLplot's.
  DeviceFont textFont() const override;
  bool fileWritten() const override { return fileWritten_; }
  void recover() override;

 private:
  std::string device_;
  std::string fileName_;
  bool fileWritten_ = true;
  TickLabelFormat labels_;  // read by PLplot's label callback while it draws the axes
};

// The X display check made before every window drawing. Its test
// connection stays open until PLplot has opened its own (PlplotPlotter's
// init closes it), so that PLplot's connection never comes right after a
// close, which a loaded X server now and then refuses; a test connection
// refused so is tried again after a short pause.
class DisplayProbe {
 public:
  // Makes and ends the test connection; tests put in their own.
  class Opener {
   public:
    virtual ~Opener() = default;
    virtual bool displayNamed() const = 0;  // a display to connect to is named
    virtual bool open() = 0;                // false when it could not
    virtual void close() = 0;
    virtual void pause(std::chrono::milliseconds wait) = 0;
  };
  static constexpr int kAttempts = 5;
  static constexpr std::chrono::milliseconds kPause{20};

  explicit DisplayProbe(Opener& opener) : opener_(opener) {}
  // Whether a connection to the display is held: the one held already,
  // or a new one, tried up to kAttempts times with kPause between.
  bool hold();
  // Closes the held connection, if any.
  void release();
  bool holding() const { return held_; }

 private:
  Opener& opener_;
  bool held_ = false;
};

// This process's probe of the display named by $DISPLAY.
DisplayProbe& windowDisplayProbe();

// Whether a plot window can be drawn: the probe holds a connection to the
// display. False in a process where PLplot's window device once failed
// to open its display: it keeps that failure in its own state and would
// crash on the next window.
bool windowDisplayAvailable();

// The path handed to PLplot for a plot-file name typed by the user: the
// same file, never a pipe or standard output.
std::string plotFilePath(std::string_view fileName);

// Whether a plot file of that name can be created (it is created empty).
// PLplot, given a file it cannot open, asks for another name on standard
// input and then ends the process: the save checks this first.
bool plotFileCreatable(std::string_view fileName);

// The PLplot device of the saved plots: colour PostScript.
inline constexpr std::string_view kPostScriptDevice = "psc";
// The PLplot device of the plot windows: X11.
inline constexpr std::string_view kWindowDevice = "xwin";

// Whether a PostScript file of the psc device is complete: a regular file
// ending with the trailer's "%%EOF" line, which the device writes last.
bool postScriptFileComplete(std::string_view fileName);

}  // namespace tolv
