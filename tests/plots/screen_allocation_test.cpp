// The time-series screens draw from storage sized once: no heap
// allocation between plinit and plend, on the first drawing or a replot.
//
// This file replaces the global operator new of the plots test program
// with a counting one (forwarding to malloc), so the count covers every
// allocation the screen code makes while it draws.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "common/console.h"
#include "plots/curve_screens.h"
#include "plots/history_screens.h"
#include "plots/regional_curve_screens.h"
#include "plots/matrix_screens.h"
#include "plots/scatter_screen.h"
#include "plots/spectra_screen.h"

namespace {
// The counter is atomic, so calls to operator new from any thread are all counted; only
// differences taken between init and end matter.
std::atomic<long> gAllocations{0};
}  // namespace

// Every allocation in the program passes through here, including array new, whose default form
// forwards to this one. A zero size becomes 1 so that malloc returns a distinct non-null pointer,
// and a failed malloc throws as operator new must.
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both delete forms free what the malloc above returned; the sized form ignores its size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tolv {
namespace {

// Draws nothing; notes the allocations made between plinit and plend.
class AllocationWatch final : public NullPlotter {
 public:
  // Called at plinit: the count at the start of this drawing.
  void init() override { start_ = gAllocations.load(); }
  // Called at plend: the allocations made since init are kept for the first kMaxDrawings drawings.
  // drawings keeps counting past that, so an extra drawing still fails the count check.
  void end() override {
    const long made = gAllocations.load() - start_;
    if (drawings < kMaxDrawings) allocations[drawings] = made;
    ++drawings;
  }

  static constexpr int kMaxDrawings = 4;
  long allocations[kMaxDrawings] = {};
  int drawings = 0;

 private:
  long start_ = 0;
};

// This is given to the session as its display check and answers yes every time.
bool displayPresent() { return true; }

TEST(ScreenAllocation, NoScreenAllocatesWhileItDraws) {
  const BuildLimits limits{};
  std::vector<float> y(40), ones(40, 1.0f);
  for (std::size_t k = 0; k < y.size(); ++k) y[k] = 0.5f + 0.01f * static_cast<float>(k);
  // The matrix takes limits.maxYears rows; only rows 0 to 29 of the three columns are set, each to
  // 1 + 0.02 × (k + i).
  YearMatrix m(limits.maxYears, 3, kMissingValue);
  YearTable years(3);
  for (int i = 0; i < 3; ++i) {
    years[i] = {1900 + 5 * i, 1929 + 5 * i, 30};
    for (int k = 0; k < 30; ++k) m(k, i) = 1.0f + 0.02f * static_cast<float>(k + i);
  }
  // YearTable(3) also takes index 3, the entry after the three series, set here to 1900 to 1939,
  // 40 years, covering all of them.
  years[3] = {1900, 1939, 40};
  const float slope[] = {0.5f, 0.6f, 0.7f}, icpt[] = {0.1f, 0.2f, 0.3f};
  const int npts[] = {30, 30, 30};
  Plot1Screen plot1(limits);
  Plt2Screen plt2(limits);
  SpaghettiScreen spaghetti(limits);
  Linguine2Screen linguine2(limits);
  ScatterScreen scatplt(limits);
  SpectraScreen plt6(limits);
  SpectrumTable spectra(2001);
  spectra.setRows(30);
  for (std::size_t k = 0; k < 30; ++k) {
    spectra.frequency()[k] = static_cast<float>(k) / 58.0f;
    // A zero power at k = 7 gives plt6's first spectrum a gap to draw around.
    spectra.power(0)[k] = k == 7 ? 0.0f : y[k];  // a break in the line too
    spectra.power(1)[k] = 2.0f * y[k];
  }
  Plt1Screen plt1(limits);
  Plt3Screen plt3(limits);
  Plt4Screen plt4(limits);
  Plt5Screen plt5(limits);
  RegionalCurveHistory history(limits.maxYears);
  for (int c = 0; c < 5; ++c) history.add(y, y, 1, 40);
  const std::vector<std::string> ids = {"AB01    ", "AB02    ", "AB03    "};
  const std::vector<int> pith = {0, 4, 9};
  // plt3 takes this flag by reference.
  bool keepPlotting = true;
  // Every screen and its data is built before the loop, so whatever they allocate is made before
  // any watch's init.
  const struct {
    const char* name;
    std::function<void(PlotSession&)> show;
  } screens[] = {
      {"plot1", [&](PlotSession& s) { plot1.plot1({y, y, ones, 1900, "Years", "Indices", "T", " one", " two", 2}, s); }},
      {"plt2", [&](PlotSession& s) { plt2.plt2({&m, &years, 3, kMissingValue}, s); }},
      {"spaghetti",
       [&](PlotSession& s) { spaghetti.spaghetti({&m, ones, 30, 3, 1900, "Years", "Indices", "T", "a", "b", 4}, s); }},
      {"linguine2",
       [&](PlotSession& s) { linguine2.linguine2({&m, &m, ones, 3, &years, "Years", "Measurements", "T", "a", "b"}, s); }},
      {"scatplt",
       [&](PlotSession& s) { scatplt.scatplt({&m, &m, slope, icpt, npts, 3, -0.123456f, 1.5e-7f, 0.98765f}, s); }},
      {"plt6", [&](PlotSession& s) { plt6.plt6({&spectra, 30, "STD Power Spectrum", "SSF Power Spectrum"}, s); }},
      {"plt1", [&](PlotSession& s) { plt1.plt1({y, y, 1, 40, kMissingValue, "Initial RC and MVF fit", 0}, s); }},
      {"plt3",
       [&](PlotSession& s) {
         plt3.plt3({m.column(1), m.column(1), y, &years, kMissingValue, 40, 1, 30, ids, "Iteration #   5", pith, 0},
                   keepPlotting, s);
       }},
      {"plt4", [&](PlotSession& s) { plt4.plt4({&history, 40, 5, 0, kMissingValue}, s); }},
      {"plt5", [&](PlotSession& s) { plt5.plt5({&history, 40, 5, 0, kMissingValue}, s); }},
  };
  for (const auto& screen : screens) {
    AllocationWatch watch;
    // "0" replots after the first drawing and "" ends, so each screen makes exactly two init and
    // end pairs.
    ScriptedConsole console({"0", ""});  // the first drawing, then a replot
    PlotSession session{watch, console, batchProfile(), &displayPresent};
    screen.show(session);
    // If a screen draws more or fewer times than two, the ASSERT stops the loop there, and the
    // per-drawing counts are not read.
    ASSERT_EQ(watch.drawings, 2) << screen.name;
    EXPECT_EQ(watch.allocations[0], 0) << screen.name << ": first drawing";
    EXPECT_EQ(watch.allocations[1], 0) << screen.name << ": replot";
  }
}

}  // namespace
}  // namespace tolv
