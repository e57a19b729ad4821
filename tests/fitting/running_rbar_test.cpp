#include "fitting/running_rbar.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/text_file.h"
#include "fitting/index_set_fixture.h"
#include "fitting/moments.h"

namespace tolv {
namespace {

using testing::IndexSet;
using testing::SeriesSpec;

const BuildLimits kLimits{1500, 64};

// One runbar call with its in/out arrays, the depth column filled from the
// series' spans and the chronology from a simple per-year mean.
struct RunbarCase {
  explicit RunbarCase(const IndexSet& set)
      : chron(set.limits.maxYears, kRbarChronologyColumns, 0.0f), stat(set.limits) {
    for (int p = 0; p < set.nyrs(); ++p) {
      stat.column(RunningRbar::kDepth)[p] = static_cast<float>(set.depth(p));
      float sum = 0.0f;
      int n = 0;
      for (int c = 0; c < set.count; ++c) {
        const float v = set.x(p, c);
        if (v != kMissingValue) {
          sum += v;
          ++n;
        }
      }
      chron(p, kRbarChronology) = n > 0 ? sum / static_cast<float>(n) : 1.0f;
    }
  }

  RunbarResult run(RunningRbarCalculator& calc, const IndexSet& set, const RunbarOptions& options,
                   const std::string& fileName = "") {
    TextOutput file;
    if (!fileName.empty()) file.open(fileName);
    return calc.runbar(set.x, set.years, set.count, chron, stat, file, options);
  }

  YearMatrix chron;
  RunningRbar stat;
};

std::string tempPath(const std::string& name) {
  // Per process: ctest runs test processes side by side.
  return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

std::vector<std::string> readLines(const std::string& path) {
  TextInput in;
  EXPECT_TRUE(in.open(path)) << path;
  std::vector<std::string> lines;
  while (auto line = in.readLine()) lines.push_back(*line);
  return lines;
}

TEST(Runbar, EvenWindowIsMadeOddWithTheOldWindowAsOverlapAndShownOnTheConsole) {
  const IndexSet set(kLimits, testing::commonSignalSeries(8, 1701, 300, 1.0, 11));
  RunningRbarCalculator calc(kLimits, 2);
  RunbarCase rc(set);
  ScriptedConsole console;
  RunbarOptions options;
  options.window = 50;
  options.overlap = 49;
  options.console = &console;
  const RunbarResult result = rc.run(calc, set, options);
  EXPECT_EQ(result.window, 51);
  EXPECT_EQ(result.overlap, 50);
  EXPECT_EQ(result.segments, 250);
  // Texts from column 2, the numbers as 5-column integers from column 37.
  EXPECT_EQ(console.output(), std::string("\n") +
                                  " Running RBAR window length: " + std::string(7, ' ') + "   51\n" +
                                  " Running RBAR window overlap: " + std::string(6, ' ') + "   50\n" +
                                  " Running RBAR segments calculated: " + std::string(1, ' ') + "  250\n");

  // An odd window is kept as it came; a quiet call writes nothing.
  console.clearOutput();
  options.window = 25;
  options.overlap = 24;
  options.console = nullptr;
  const RunbarResult odd = rc.run(calc, set, options);
  EXPECT_EQ(odd.window, 25);
  EXPECT_EQ(odd.overlap, 24);
  EXPECT_EQ(console.output(), "");
}

// 300 years, every window with a result: centres at rows 25..274, the
// ends carried outward; the same with the window moving 10 years at a
// time (centres every 10 years, rows between them interpolated).
TEST(Runbar, WindowCountCentresAndCarriedEnds) {
  const IndexSet set(kLimits, testing::commonSignalSeries(10, 1601, 300, 1.0, 3));
  RunningRbarCalculator calc(kLimits, 3);
  for (RunbarMethod method : {RunbarMethod::kSliding, RunbarMethod::kLiteral}) {
    RunbarCase rc(set);
    RunbarOptions options;
    options.window = 51;
    options.overlap = 50;
    options.method = method;
    const RunbarResult result = rc.run(calc, set, options);
    ASSERT_EQ(result.segments, 250);
    const auto windows = calc.windows();
    EXPECT_EQ(windows.front().centre, 1601 + 25);
    EXPECT_EQ(windows.back().centre, 1601 + 274);
    const auto rbar1 = rc.stat.column(RunningRbar::kRbar1);
    for (int p = 0; p < 250; ++p) {
      EXPECT_EQ(rbar1[p + 25], windows[static_cast<std::size_t>(p)].rbar) << "row " << p + 25;
      EXPECT_EQ(windows[static_cast<std::size_t>(p)].pairs, 45);
    }
    for (int p = 0; p < 25; ++p) EXPECT_EQ(rbar1[p], rbar1[25]) << "row " << p;
    for (int p = 275; p < 300; ++p) EXPECT_EQ(rbar1[p], rbar1[274]) << "row " << p;

    RunbarCase coarse(set);
    options.overlap = 41;  // windows start every 10 years
    const RunbarResult stepped = coarse.run(calc, set, options);
    // W = (299 + 10) / 10 = 30 windows, of which 25 end inside the span.
    ASSERT_EQ(stepped.segments, 25);
    const auto w10 = calc.windows();
    EXPECT_EQ(w10[1].centre - w10[0].centre, 10);
    const auto r10 = coarse.stat.column(RunningRbar::kRbar1);
    const int a = w10[0].centre - 1601;
    EXPECT_EQ(r10[a], w10[0].rbar);
    EXPECT_EQ(r10[a + 10], w10[1].rbar);
    EXPECT_FLOAT_EQ(r10[a + 5], w10[0].rbar + (w10[1].rbar - w10[0].rbar) * 0.5f);
  }
}

TEST(Runbar, WindowsWithFewerThanThreePositivePairsHaveNoResult) {
  // Two series: at most one pair per window.
  const IndexSet two(kLimits, testing::commonSignalSeries(2, 1801, 120, 3.0, 5));
  // Three series: a and c follow the signal, b runs against it, so only
  // the pair (a, c) is positive.
  auto three = testing::commonSignalSeries(3, 1801, 120, 3.0, 7);
  for (float& v : three[1].values) v = 2.0f - v;
  const IndexSet opposed(kLimits, three);
  RunningRbarCalculator calc(kLimits, 2);
  for (const IndexSet* set : {&two, &opposed}) {
    for (RunbarMethod method : {RunbarMethod::kSliding, RunbarMethod::kLiteral}) {
      RunbarCase rc(*set);
      RunbarOptions options;
      options.method = method;
      EXPECT_EQ(rc.run(calc, *set, options).segments, 0);
      // Chosen for this case: RBAR 0 (no common signal measured), the
      // effective number equal to the depth, the chronology unadjusted.
      for (int p = 0; p < set->nyrs(); ++p) {
        EXPECT_EQ(rc.stat.column(RunningRbar::kRbar1)[p], 0.0f);
        EXPECT_EQ(rc.stat.column(RunningRbar::kRbar2)[p], 0.0f);
        EXPECT_EQ(rc.stat.column(RunningRbar::kNeff1)[p], rc.stat.column(RunningRbar::kDepth)[p]);
        EXPECT_EQ(rc.chron(p, kRbar1Chronology), rc.chron(p, kRbarChronology));
        EXPECT_EQ(rc.chron(p, kRbar2Chronology), rc.chron(p, kRbarChronology));
      }
    }
  }
  // The opposed pair really is negative: with a fourth series following
  // the signal the window has three positive pairs and a result.
  three.push_back(testing::commonSignalSeries(1, 1801, 120, 3.0, 7)[0]);
  const IndexSet four(kLimits, three);
  RunbarCase rc(four);
  EXPECT_EQ(rc.run(calc, four, RunbarOptions{}).segments, 70);
  EXPECT_EQ(calc.windows()[0].pairs, 3);
}

// A pair counts in a window only when both series cover all of it: the
// later series (1641-1760) joins the window that starts in its first year
// and leaves after the window that ends in its last year.
TEST(Runbar, PairsCountOnlyInWindowsTheyWhollyCover) {
  auto series = testing::commonSignalSeries(4, 1601, 200, 3.0, 29);
  series[3].first = 1641;
  series[3].values.assign(series[3].values.begin() + 40, series[3].values.begin() + 160);
  const IndexSet set(kLimits, series);
  RunningRbarCalculator calc(kLimits, 2);
  for (RunbarMethod method : {RunbarMethod::kSliding, RunbarMethod::kLiteral}) {
    RunbarCase rc(set);
    RunbarOptions options;
    options.window = 21;
    options.overlap = 20;
    options.method = method;
    ASSERT_EQ(rc.run(calc, set, options).segments, 180);
    for (const RbarWindow& w : calc.windows()) {
      const int start = w.centre - 10;
      const bool lateCovers = start >= 1641 && start + 20 <= 1760;
      EXPECT_EQ(w.pairs, lateCovers ? 6 : 3) << "window from " << start;
    }
  }
}

// Chosen for windows without a result inside the span: their centre years
// lie on the straight line between the counted windows on either side.
TEST(Runbar, RowsBetweenCountedWindowsAreInterpolated) {
  auto series = testing::commonSignalSeries(3, 1301, 300, 3.0, 19);
  // The third series runs against the other two for a century, so the
  // windows there have one positive pair only.
  for (std::size_t t = 100; t < 200; ++t) series[2].values[t] = 2.0f - series[2].values[t];
  const IndexSet set(kLimits, series);
  RunningRbarCalculator calc(kLimits, 2);
  RunbarCase rc(set);
  const RunbarResult result = rc.run(calc, set, RunbarOptions{});
  ASSERT_LT(result.segments, 250);
  const auto windows = calc.windows();
  const auto rbar1 = rc.stat.column(RunningRbar::kRbar1);
  int gaps = 0;
  for (std::size_t w = 0; w + 1 < windows.size(); ++w) {
    const int ra = windows[w].centre - 1301;
    const int rb = windows[w + 1].centre - 1301;
    if (rb - ra == 1) continue;
    ++gaps;
    for (int p = ra + 1; p < rb; ++p) {
      const float f = static_cast<float>(p - ra) / static_cast<float>(rb - ra);
      EXPECT_FLOAT_EQ(rbar1[p], windows[w].rbar + (windows[w + 1].rbar - windows[w].rbar) * f) << "row " << p;
    }
  }
  EXPECT_EQ(gaps, 1);
}

TEST(Runbar, Rbar2IsTheMeanOfRbar1OverRunsOfEqualWholeDepth) {
  const IndexSet set(kLimits, testing::commonSignalSeries(6, 1501, 200, 1.0, 9));
  RunningRbarCalculator calc(kLimits, 1);
  RunbarCase rc(set);
  // Depths as a caller may set them; 4.7 and 4.2 truncate to 4.
  auto depth = rc.stat.column(RunningRbar::kDepth);
  for (int p = 0; p < 200; ++p) depth[p] = p < 50 ? 5.0f : (p < 120 ? 4.0f : 6.0f);
  depth[60] = 4.7f;
  depth[61] = 4.2f;
  RunbarOptions options;
  options.window = 31;
  options.overlap = 30;
  rc.run(calc, set, options);
  const auto rbar1 = rc.stat.column(RunningRbar::kRbar1);
  const auto rbar2 = rc.stat.column(RunningRbar::kRbar2);
  struct Run {
    int begin, end;
  } runs[] = {{0, 50}, {50, 120}, {120, 200}};
  for (const Run& run : runs) {
    float sum = 0.0f;
    for (int p = run.begin; p < run.end; ++p) sum += rbar1[p];
    const float mean = sum / static_cast<float>(run.end - run.begin);
    for (int p = run.begin; p < run.end; ++p) EXPECT_EQ(rbar2[p], mean) << "row " << p;
  }
  EXPECT_NE(rbar2[0], rbar2[50]);
}

// The effective number and the adjusted chronology: identical series have
// RBAR 1 (up to the rounding of a 32-bit correlation), so NEFF is 1 and
// the chronology keeps its variance.
TEST(Runbar, PerfectAgreementKeepsTheChronologyAndGivesOneEffectiveSeries) {
  auto series = testing::commonSignalSeries(1, 1401, 150, 1.0, 13);
  series.resize(5, series[0]);
  const IndexSet set(kLimits, series);
  RunningRbarCalculator calc(kLimits, 2);
  RunbarCase rc(set);
  rc.run(calc, set, RunbarOptions{});
  // r of identical 51-value windows is 1 within a few 32-bit roundings.
  constexpr float kUnitTolerance = 4e-6f;
  for (int p = 0; p < 150; ++p) {
    EXPECT_NEAR(rc.stat.column(RunningRbar::kRbar1)[p], 1.0f, kUnitTolerance);
    EXPECT_NEAR(rc.stat.column(RunningRbar::kNeff1)[p], 1.0f, 5 * kUnitTolerance);
    EXPECT_NEAR(rc.chron(p, kRbar1Chronology), rc.chron(p, kRbarChronology), 5 * kUnitTolerance);
  }
}

TEST(RbarFile, RowsHaveTheirColumnsAndEpsUsesTheSampleDepth) {
  RunningRbar stat(BuildLimits{10, 2});
  struct Row {
    float depth, rbar1, rbar2;
    const char* line;
  } rows[] = {
      // EPS1 = 10·0.4 / (1 − 0.4 + 4) = 0.870; NEFF1 = 10 / 4.6.
      {10.0f, 0.4f, 0.25f, " 1901     10   0.400   0.870   2.174   0.250   0.769   3.077"},
      {10.9f, 0.4f, 0.25f, " 1902     10   0.400   0.879   2.198   0.250   0.784   3.137"},
      {1.0f, 0.3f, 0.3f, " 1903      1   0.300   0.300   1.000   0.300   0.300   1.000"},
      {123.0f, 0.0f, 1.0f, " 1904    123   0.000   0.000 123.000   1.000   1.000   1.000"},
  };
  for (int p = 0; p < 4; ++p) {
    const Row& r = rows[p];
    stat.column(RunningRbar::kDepth)[p] = r.depth;
    stat.column(RunningRbar::kRbar1)[p] = r.rbar1;
    stat.column(RunningRbar::kRbar2)[p] = r.rbar2;
    stat.column(RunningRbar::kNeff1)[p] = r.depth / ((r.depth - 1.0f) * r.rbar1 + 1.0f);
    stat.column(RunningRbar::kNeff2)[p] = r.depth / ((r.depth - 1.0f) * r.rbar2 + 1.0f);
  }
  const std::string path = tempPath("rbar_rows.txt");
  {
    TextOutput out;
    ASSERT_TRUE(out.open(path));
    writeRbarFile(out, stat, 1901, 4);
  }
  const auto lines = readLines(path);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");
  EXPECT_EQ(lines[0].size(), 60u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(lines[static_cast<std::size_t>(p) + 1], rows[p].line) << "row " << p;
  }
  std::remove(path.c_str());
}

// The file that runbar writes: the header and one row per year of the
// span, whatever the console setting, with the table's values.
TEST(RbarFile, RunbarWritesTheHeaderAndEveryYear) {
  auto series = testing::commonSignalSeries(7, 1751, 90, 1.0, 17);
  series[6].first = 1771;  // a later series: depth 6, then 7
  series[6].values.resize(70);
  const IndexSet set(kLimits, series);
  RunningRbarCalculator calc(kLimits, 2);
  RunbarCase rc(set);
  RunbarOptions options;
  options.window = 25;
  options.overlap = 24;
  const std::string path = tempPath("rbar_run.txt");
  rc.run(calc, set, options, path);
  const auto lines = readLines(path);
  ASSERT_EQ(lines.size(), 91u);
  EXPECT_EQ(lines[0], kRbarFileHeader);
  for (int p = 0; p < 90; ++p) {
    const std::string& line = lines[static_cast<std::size_t>(p) + 1];
    ASSERT_EQ(line.size(), 60u);
    EXPECT_EQ(line, rbarFileRow(rc.stat, p, 1751 + p));
    EXPECT_EQ(std::stoi(line.substr(0, 5)), 1751 + p);
    EXPECT_EQ(std::stoi(line.substr(5, 7)), p < 20 ? 6 : 7);
    const float rbar1 = rc.stat.column(RunningRbar::kRbar1)[p];
    EXPECT_NEAR(std::stof(line.substr(12, 8)), rbar1, 0.0005f);
    EXPECT_NEAR(std::stof(line.substr(20, 8)),
                expressedPopulationSignal(rc.stat.column(RunningRbar::kDepth)[p], rbar1), 0.0005f);
  }
  std::remove(path.c_str());
}

// ---- The sliding method against the literal one ---------------------

// Tolerances for the comparison. Both methods keep the same pairs (the
// sign of each correlation is decided by the 32-bit correlation wherever
// it is in doubt), so the pair counts agree exactly. The values differ by
// the rounding of the literal 32-bit two-pass correlations: each is off
// by about sqrt(n)·eps32 ≈ 1e-6 at most in practice for an n ≈ 51-year
// window (the strict bound 2(n + 5)·eps32 is 1.3e-5), and RBAR, their
// mean over the pairs, by less; the real files give at most 3e-7. 2e-6
// is some 30 ulps of an RBAR near 0.5, while a wrong row or pair moves
// RBAR by 1e-3 or more.
constexpr float kRbarTolerance = 2e-6f;

// NEFF, EPS and the adjusted chronologies are 32-bit functions of RBAR:
// their tolerance is the RBAR tolerance carried through each formula to
// first order, plus the rounding of the formula's own few 32-bit steps on
// either side (kDerivedRoundings units of eps32, relative to the value).
constexpr float kDerivedRoundings = 8.0f;
constexpr float kEps32 = std::numeric_limits<float>::epsilon();

// NEFF = d / ((d − 1)·r + 1): |δNEFF| / NEFF ≤ (d − 1)·δ / ((d − 1)·r + 1).
float neffTolerance(float d, float r, float neff) {
  return std::fabs(neff) * ((d - 1.0f) * kRbarTolerance / ((d - 1.0f) * r + 1.0f) + kDerivedRoundings * kEps32);
}

// EPS = d·r / (1 − r + d·r): |δEPS| / EPS ≤ δ / (r·(1 + (d − 1)·r)).
float epsTolerance(float d, float r, float eps) {
  return std::fabs(eps) * (kRbarTolerance / (r * (1.0f + (d - 1.0f) * r)) + kDerivedRoundings * kEps32);
}

// c' = m + √(r·NEFF)·(c − m), r·NEFF = d·r / ((d − 1)·r + 1):
// |δc'| ≤ |c − m|·√(r·NEFF)·δ / (2·r·((d − 1)·r + 1)).
float chronologyTolerance(float d, float r, float c, float m, float adjusted) {
  const float gain = (d - 1.0f) * r + 1.0f;
  return std::fabs(c - m) * std::sqrt(d * r / gain) * kRbarTolerance / (2.0f * r * gain) +
         kDerivedRoundings * kEps32 * (std::fabs(adjusted) + std::fabs(m));
}

void expectSameRunbar(const IndexSet& set, int window, int overlap, const std::string& label) {
  RunningRbarCalculator literal(set.limits, 1);
  RunningRbarCalculator sliding(set.limits, 8);
  RunbarCase a(set);
  RunbarCase b(set);
  RunbarOptions options;
  options.window = window;
  options.overlap = overlap;
  options.method = RunbarMethod::kLiteral;
  const RunbarResult ra = a.run(literal, set, options);
  options.method = RunbarMethod::kSliding;
  const RunbarResult rb = b.run(sliding, set, options);
  ASSERT_EQ(ra.segments, rb.segments) << label;
  float worst = 0.0f;
  for (int w = 0; w < ra.segments; ++w) {
    const RbarWindow& x = literal.windows()[static_cast<std::size_t>(w)];
    const RbarWindow& y = sliding.windows()[static_cast<std::size_t>(w)];
    ASSERT_EQ(x.centre, y.centre) << label;
    ASSERT_EQ(x.pairs, y.pairs) << label << " window centred " << x.centre;
    EXPECT_NEAR(x.rbar, y.rbar, kRbarTolerance) << label << " window centred " << x.centre;
    // sd = sqrt((Σr² − np·rbar²)/(np − 1)) takes the 32-bit rbar: a change
    // of δ in rbar moves sd by about rbar·δ/sd.
    EXPECT_NEAR(x.sd, y.sd, kRbarTolerance * (1.0f + x.rbar / x.sd)) << label;
    worst = std::max(worst, std::fabs(x.rbar - y.rbar));
  }
  const float m = mnsd(a.chron.column(kRbarChronology).first(static_cast<std::size_t>(set.nyrs()))).mean;
  struct Columns {
    int rbar, neff, chron;
  } const kColumns[] = {{RunningRbar::kRbar1, RunningRbar::kNeff1, kRbar1Chronology},
                        {RunningRbar::kRbar2, RunningRbar::kNeff2, kRbar2Chronology}};
  for (int p = 0; p < set.nyrs(); ++p) {
    const float d = a.stat.column(RunningRbar::kDepth)[p];
    for (const Columns& col : kColumns) {
      const std::string where = label + " column " + std::to_string(col.rbar) + " row " + std::to_string(p);
      const float r = a.stat.column(col.rbar)[p];
      EXPECT_NEAR(r, b.stat.column(col.rbar)[p], kRbarTolerance) << where;
      const float neff = a.stat.column(col.neff)[p];
      const float epsA = expressedPopulationSignal(d, r);
      const float epsB = expressedPopulationSignal(d, b.stat.column(col.rbar)[p]);
      const float c = a.chron(p, kRbarChronology);
      const float adjusted = a.chron(p, col.chron);
      if (!(r > 0.0f)) {  // no window with a result: both carry the same placeholder
        EXPECT_EQ(neff, b.stat.column(col.neff)[p]) << where;
        EXPECT_EQ(epsA, epsB) << where;
        EXPECT_EQ(adjusted, b.chron(p, col.chron)) << where;
        continue;
      }
      EXPECT_NEAR(neff, b.stat.column(col.neff)[p], neffTolerance(d, r, neff)) << where;
      EXPECT_NEAR(epsA, epsB, epsTolerance(d, r, epsA)) << where;
      EXPECT_NEAR(adjusted, b.chron(p, col.chron), chronologyTolerance(d, r, c, m, adjusted)) << where;
    }
  }
  ::testing::Test::RecordProperty(label + "_worst_rbar_difference", std::to_string(worst));
}

struct RealCase {
  const char* file;
  int window, overlap;
} const kRealCases[] = {
    {"ca533.rwl", 51, 50}, {"gp.rwl", 51, 50}, {"co021.rwl", 51, 50},
    {"nm046.rwl", 25, 24}, {"gp.rwl", 31, 20}, {"ca533.rwl", 100, 99},
};

TEST(RunbarSliding, AgreesWithTheLiteralComputationOnRealData) {
  for (const RealCase& c : kRealCases) {
    const auto widths = testing::readTucsonWidths(std::string(TOLV_TEST_DATA_DIR) + "/" + c.file);
    ASSERT_FALSE(widths.empty()) << c.file;
    const IndexSet set(kLimits, testing::runningMeanRatios(widths, 15));
    expectSameRunbar(set, c.window, c.overlap, std::string(c.file) + "_" + std::to_string(c.window));
    // Raw widths with their growth trends: high, strongly conditioned r.
    const IndexSet raw(kLimits, widths);
    expectSameRunbar(raw, c.window, c.overlap, std::string(c.file) + "_raw");
  }
}

// Input built to hit the sign decision: correlations of exactly or nearly
// zero, constant stretches (no variance: the literal correlation is not a
// number or the rounding of a constant), a large offset that makes the
// 32-bit sums lose digits, and series of different spans.
TEST(RunbarSliding, AgreesWithTheLiteralComputationWhereSignsAreInDoubt) {
  constexpr int kYears = 240;
  std::vector<SeriesSpec> series;
  testing::TestRandom rnd(21);
  for (int s = 0; s < 24; ++s) {
    SeriesSpec sp;
    sp.first = 1001 + (s % 5) * 7;
    const int length = kYears - (s % 5) * 7 - (s % 3) * 11;
    for (int t = 0; t < length; ++t) {
      const double phase = 6.283185307179586 * (sp.first - 1001 + t) / 17.0;
      double v;
      switch (s % 6) {
        case 0: v = 1.0 + 0.3 * std::sin(phase); break;
        case 1: v = 1.0 + 0.3 * std::cos(phase); break;  // orthogonal to case 0
        case 2: v = 1.0 + 0.3 * std::sin(phase) + 1e-4 * rnd.normal(); break;
        case 3: v = (t / 30) % 2 == 0 ? 1.25 : 1.0 + 0.2 * rnd.normal(); break;  // flat stretches
        case 4: v = 5000.0 + 0.01 * std::sin(phase) + 0.01 * rnd.normal(); break;  // offset
        default: v = 1.0 + 0.2 * rnd.normal(); break;
      }
      sp.values.push_back(static_cast<float>(v));
    }
    series.push_back(sp);
  }
  const IndexSet set(kLimits, series);
  expectSameRunbar(set, 51, 50, "doubt_51");
  expectSameRunbar(set, 17, 16, "doubt_17");
  expectSameRunbar(set, 34, 30, "doubt_even");
}

// The pairs are split into a fixed set of chunks, so the result does not
// depend on how many threads share them; nor on how many blocks of
// windows a pass takes (one with room for as many series as the data set
// has, several with room for more).
TEST(RunbarSliding, ResultDoesNotDependOnTheThreadCountOrThePassSize) {
  const IndexSet set(kLimits, testing::commonSignalSeries(40, 1201, 400, 0.7, 23));
  std::vector<float> reference;
  struct Calculator {
    int threads;
    BuildLimits limits;
  };
  for (const Calculator c : {Calculator{1, kLimits}, Calculator{3, kLimits}, Calculator{8, kLimits},
                             Calculator{8, BuildLimits{kLimits.maxYears, 40}},
                             Calculator{1, BuildLimits{kLimits.maxYears, 400}}}) {
    const int threads = c.threads;
    RunningRbarCalculator calc(c.limits, threads);
    RunbarCase rc(set);
    rc.run(calc, set, RunbarOptions{});
    std::vector<float> got;
    for (int c = RunningRbar::kRbar1; c < RunningRbar::kColumns; ++c) {
      for (int p = 0; p < set.nyrs(); ++p) got.push_back(rc.stat.column(c)[p]);
    }
    if (reference.empty()) {
      reference = got;
    } else {
      EXPECT_EQ(got, reference) << threads << " threads, room for " << c.limits.maxSeries << " series";
    }
  }
}


// The sliding method's own results, bit for bit: digests of every window
// row and of the table and chronology columns, taken from the method as
// the 64-bit sums were first arranged. The faster arrangements since
// (several windows or rows in the lanes of one register, the rows' terms
// formed once) must each take the same roundings in the same order; a
// change in how any sum is formed shows here even where it stays inside
// the tolerance of the literal comparison above. The inputs are the real
// files' widths and running-mean ratios (no library functions whose last
// bit could differ between platforms).
std::uint64_t digest(std::uint64_t h, const void* data, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t k = 0; k < bytes; ++k) h = (h ^ b[k]) * 1099511628211ULL;  // FNV-1a
  return h;
}

struct GoldenCase {
  const char* file;
  bool ratios;  // running-mean ratios, else raw widths
  int window, overlap;
  int segments;
  std::uint64_t windows, columns;
} const kGoldenCases[] = {
    {"ca533.rwl", true, 51, 50, 1221, 0x71bedb05ba409981, 0xe54a418e70054140},
    {"ca533.rwl", false, 100, 99, 1174, 0x97cb9509f0fe6f07, 0x9beb699162cadf22},
    {"gp.rwl", true, 31, 20, 35, 0x8aeb55eca870dd87, 0x809afe9ff014ba9b},
    {"gp.rwl", false, 34, 30, 380, 0xa754ea4dc8d51d09, 0xd4b17d288645d34b},
    {"co021.rwl", false, 51, 50, 710, 0x74c559e792d6be62, 0x997f8b7c88eda9f0},
    {"co021.rwl", true, 51, 0, 14, 0x5e447efb61079c25, 0x313331da9fb75fe4},
    {"nm046.rwl", true, 25, 24, 145, 0xb979c86f42b89225, 0x5938796e662c53a0},
    {"nm046.rwl", false, 7, 6, 163, 0xc17740720c7a6ae4, 0xdda709160c95a9c3},
};

TEST(RunbarSliding, GivesItsOwnResultsBitForBit) {
  for (const GoldenCase& c : kGoldenCases) {
    const std::string label = std::string(c.file) + (c.ratios ? " ratios " : " widths ") + std::to_string(c.window) +
                              "/" + std::to_string(c.overlap);
    auto widths = testing::readTucsonWidths(std::string(TOLV_TEST_DATA_DIR) + "/" + c.file);
    ASSERT_FALSE(widths.empty()) << label;
    const IndexSet set(kLimits, c.ratios ? testing::runningMeanRatios(std::move(widths), 15) : widths);
    RunningRbarCalculator calc(kLimits, 8);
    RunbarCase rc(set);
    RunbarOptions options;
    options.window = c.window;
    options.overlap = c.overlap;
    const RunbarResult result = rc.run(calc, set, options);
    std::uint64_t windows = 14695981039346656037ULL;
    for (const RbarWindow& w : calc.windows()) {
      for (const float v : {w.rbar, w.sd, w.se}) windows = digest(windows, &v, sizeof v);
      windows = digest(windows, &w.centre, sizeof w.centre);
      windows = digest(windows, &w.pairs, sizeof w.pairs);
    }
    std::uint64_t columns = 14695981039346656037ULL;
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(set.nyrs());
    for (int col = RunningRbar::kRbar1; col < RunningRbar::kColumns; ++col) {
      columns = digest(columns, rc.stat.column(col).data(), bytes);
    }
    for (const int col : {kRbar1Chronology, kRbar2Chronology}) columns = digest(columns, rc.chron.column(col).data(), bytes);
    EXPECT_EQ(result.segments, c.segments) << label;
    EXPECT_EQ(windows, c.windows) << label << std::hex << " windows 0x" << windows;
    EXPECT_EQ(columns, c.columns) << label << std::hex << " columns 0x" << columns;
  }
}

}  // namespace
}  // namespace tolv
