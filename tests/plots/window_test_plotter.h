#pragma once

// The real PLplot plotter with a flag that tells a PageDismisser when the
// window device is waiting at the end of a page (inside plend).

#include <atomic>
#include <string>

#include "plots/plplot_plotter.h"

namespace tolv::testing {

// Holds the real plotter, built before the forwarding base that uses it.
struct RealPlotterHolder {
  PlplotPlotter real;
};

class WindowTestPlotter final : private RealPlotterHolder, public ForwardingPlotter {
 public:
  WindowTestPlotter() : ForwardingPlotter(real) {}

  // The number of the window page waiting inside plend, else 0.
  std::atomic<int> waitingPage{0};

  void sdev(std::string_view device) override {
    device_ = std::string(device);
    ForwardingPlotter::sdev(device);
  }
  void end() override {
    const bool window = device_ == "xwin";
    if (window) waitingPage = ++pages_;
    try {
      ForwardingPlotter::end();
    } catch (...) {
      waitingPage = 0;  // the library gave the page up (Q in the window)
      throw;
    }
    waitingPage = 0;
  }

 private:
  std::string device_;
  int pages_ = 0;
};

}  // namespace tolv::testing
