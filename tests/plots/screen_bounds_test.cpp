// The screens never read past the storage they are handed. The engine
// never asks for more rows than a matrix holds (a broken invariant, so a
// debug build stops at the assertion); a release build draws what the
// storage holds and reads nothing beyond it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "plots/curve_screens.h"
#include "plots/drawn_items.h"
#include "plots/matrix_screens.h"
#include "plots/scatter_screen.h"

namespace tolv {
namespace {

constexpr int kRows = 20;      // rows the matrices hold
constexpr int kAskedFor = 25;  // rows the screens are told to draw

TEST(ScreenBounds, RowsBeyondTheStorageAreNeitherReadNorDrawn) {
  const BuildLimits limits{};
  // The last column is the one asked beyond, so a read past it leaves the
  // matrix's storage altogether.
  YearMatrix m(kRows, 2, 1.0f);
  // Values that differ, so that every screen has a range to draw.
  for (int k = 0; k < kRows; ++k) m(k, 0) = m(k, 1) = 1.0f + 0.01f * static_cast<float>(k);
  YearTable years(2);
  years[0] = {1900, 1909, 10};
  years[1] = {1900, 1900 + kAskedFor - 1, kAskedFor};
  years[2] = {1900, 1900 + kAskedFor - 1, kAskedFor};
  const std::vector<float> y(kAskedFor, 1.0f), shortCurve(kRows, 1.0f);
  const float coef[] = {1.0f, 1.0f};
  const int npts[] = {10, kAskedFor};
  const struct {
    const char* name;
    std::function<void(PlotSession&)> show;
    int ownLengthLine = -1;  // a line drawn from storage of its own full length
  } cases[] = {
      {"plot1: second series and reference shorter than the first",
       [&](PlotSession& s) {
         Plot1Screen screen(limits);
         screen.plot1({y, shortCurve, shortCurve, 1900, "Years", "Indices", "T", "a", "b", 2}, s);
       },
       1},
      {"plt2: a series longer than its column",
       [&](PlotSession& s) {
         Plt2Screen screen(limits);
         screen.plt2({&m, &years, 2, kMissingValue}, s);
       }},
      {"spaghetti: more rows than the matrix holds",
       [&](PlotSession& s) {
         SpaghettiScreen screen(limits);
         screen.spaghetti({&m, shortCurve, kAskedFor, 2, 1900, "Years", "Indices", "T", "a", "b", 4}, s);
       }},
      {"linguine2: a series and the span longer than their storage",
       [&](PlotSession& s) {
         Linguine2Screen screen(limits);
         screen.linguine2({&m, &m, shortCurve, 2, &years, "Years", "Measurements", "T", "a", "b"}, s);
       }},
      {"scatplt: more points than the column holds",
       [&](PlotSession& s) {
         ScatterScreen screen(limits);
         screen.scatplt({&m, &m, coef, coef, npts, 2, 0.5f, 0.1f, 0.9f}, s);
       }},
  };
  for (const auto& c : cases) {
    testing::ScreenRun run({""});
    EXPECT_DEBUG_DEATH(c.show(run.session), "") << c.name;
#ifdef NDEBUG
    const std::vector<testing::Drawing> d = run.drawings();
    ASSERT_EQ(d.size(), 1u) << c.name << run.console.errors();
    for (std::size_t k = 0; k < d[0].lines.size(); ++k) {
      if (static_cast<int>(k) == c.ownLengthLine) continue;
      EXPECT_LE(d[0].lines[k].x.size(), std::size_t{kRows}) << c.name << ", line " << k;
    }
#endif
  }
}

}  // namespace
}  // namespace tolv
