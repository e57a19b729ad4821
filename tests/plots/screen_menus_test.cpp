// The menu lines 6 to 9 each time-series screen shows in the standard box.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plots/curve_screens.h"
#include "plots/drawn_items.h"
#include "plots/matrix_screens.h"
#include "plots/scatter_screen.h"
#include "plots/spectra_screen.h"

namespace tolv {
namespace {

struct MenuCase {
  const char* screen;
  std::function<void(PlotSession&)> show;
  std::vector<std::string> lines;  // lines 6 to 9 of the box
};

TEST(ScreenMenus, EachScreenShowsItsOwnLinesSixToNineFromColumn16) {
  const BuildLimits limits{};
  // Every screen gets five-year data: a five-value curve, a 10-by-2 matrix of ones, and year
  // entries 0 to 2 of 1900 to 1904.
  const std::vector<float> y(5, 1.0f);
  YearMatrix m(10, 2, 1.0f);
  YearTable years(2);
  years[0] = {1900, 1904, 5};
  years[1] = {1900, 1904, 5};
  years[2] = {1900, 1904, 5};
  const int npts[] = {5, 5};
  const float coef[] = {1.0f, 1.0f};
  Plot1Screen plot1(limits);
  Plt2Screen plt2(limits);
  SpaghettiScreen spaghetti(limits);
  Linguine2Screen linguine2(limits);
  ScatterScreen scatplt(limits);
  SpectraScreen plt6(limits);
  SpectrumTable spectra(5);
  spectra.setRows(5);
  for (std::size_t k = 0; k < 5; ++k) {
    spectra.frequency()[k] = 0.1f * static_cast<float>(k);
    spectra.power(0)[k] = spectra.power(1)[k] = 1.0f;
  }
  // These four lines are shared by spaghetti, linguine2, scatplt and plt6. plot1 and plt2 have
  // their own lines, and plot1's "curve  color" has two spaces, which the exact match below must
  // keep.
  const std::vector<std::string> colourLines = {
      "| line color         [4]  min. x          [15] |", "| curve color        [5]  max. y          [16] |",
      "| line style         [-]  min. y          [17] |", "| curve width        [-]  max. z           [-] |"};
  const MenuCase cases[] = {
      {"plot1", [&](PlotSession& s) { plot1.plot1({y, y, y, 1900, "Years", "Indices", "T", "a", "b", 2}, s); },
       {"| line color         [4]  min. x          [15] |", "| curve  color       [5]  max. y          [16] |",
        "| line  width        [6]  min. y          [17] |", "| curve width        [7]  max. z           [-] |"}},
      {"plt2", [&](PlotSession& s) { plt2.plt2({&m, &years, 2, kMissingValue}, s); },
       {"| line color(top)    [4]  min. x          [15] |", "| line color(bottom) [5]  max. y          [16] |",
        "| line style         [-]  min. y          [17] |", "| curve width        [-]  max. z           [-] |"}},
      {"spaghetti",
       [&](PlotSession& s) { spaghetti.spaghetti({&m, y, 5, 2, 1900, "Years", "Indices", "T", "a", "b", 4}, s); },
       colourLines},
      {"linguine2",
       [&](PlotSession& s) { linguine2.linguine2({&m, &m, y, 2, &years, "Years", "Measurements", "T", "a", "b"}, s); },
       colourLines},
      {"scatplt", [&](PlotSession& s) { scatplt.scatplt({&m, &m, coef, coef, npts, 2, 0.5f, 0.1f, 0.9f}, s); },
       colourLines},
      {"plt6", [&](PlotSession& s) { plt6.plt6({&spectra, 5, "a", "b"}, s); }, colourLines},
  };
  // Fifteen spaces place each box line's first '|' in column 16.
  const std::string col16(15, ' ');
  for (const MenuCase& c : cases) {
    // A single empty answer ends the screen after its first drawing and menu.
    testing::ScreenRun run({""});
    c.show(run.session);
    const std::string& out = run.console.output();
    const std::string box = col16 + "| text color         [-]  max. x          [14] |\n" + col16 + c.lines[0] + "\n" +
                            col16 + c.lines[1] + "\n" + col16 + c.lines[2] + "\n" + col16 + c.lines[3] + "\n" +
                            col16 + "| major ticks x      [8]  min. z           [-] |\n";
    // The whole console output is printed when the box is not found.
    EXPECT_NE(out.find(box), std::string::npos) << c.screen << "\n" << out;
  }
}

}  // namespace
}  // namespace tolv
