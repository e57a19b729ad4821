#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/build_limits.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "fitting/worker_pool.h"

namespace tolv {

class Console;
class TextOutput;

// rbar, sd and se of a window whose pairs give fewer than three positive
// correlations: the window has no result.
inline constexpr float kNoWindowResult = -99.9f;

// Fewest positive pair correlations that give a window an RBAR.
inline constexpr int kMinWindowPairs = 3;

// The per-year running inter-series correlation table, one row per year
// of the data set's span (row 0 = its first year). The caller fills the
// depth column; runbar fills the rest. EPS is derived where it is shown.
struct RunningRbar {
  static constexpr int kDepth = 0;  // sample depth of the year, as a real
  static constexpr int kRbar1 = 1;  // RBAR of the window centred on the year
  static constexpr int kNeff1 = 2;  // effective number of series for RBAR1
  static constexpr int kRbar2 = 3;  // RBAR1 averaged over runs of equal depth
  static constexpr int kNeff2 = 4;  // effective number of series for RBAR2
  static constexpr int kColumns = 5;

  RunningRbar() = default;
  explicit RunningRbar(const BuildLimits& limits) : table(limits.maxYears, kColumns, 0.0f) {}

  std::span<float> column(int c) { return table.column(c); }
  std::span<const float> column(int c) const { return table.column(c); }

  YearMatrix table;
};

// Expressed population signal of `depth` series with mean correlation
// `rbar` (Wigley, Briffa and Jones 1984): N·r / (1 − r + N·r).
float expressedPopulationSignal(float depth, float rbar);

// The chronology matrix runbar works on: column 0 (in) the chronology,
// columns 1 and 2 (out) its variance adjusted by RBAR1 and by RBAR2.
inline constexpr int kRbarChronology = 0;
inline constexpr int kRbar1Chronology = 1;
inline constexpr int kRbar2Chronology = 2;
inline constexpr int kRbarChronologyColumns = 3;

// One row of the window table: a window that produced an RBAR.
struct RbarWindow {
  int centre = 0;      // centre year of the window
  int pairs = 0;       // positive pair correlations kept
  float rbar = 0.0f;   // their mean
  float sd = 0.0f;     // their standard deviation
  float se = 0.0f;     // standard error of the mean
};

// The statistics of one window (rrbar).
struct WindowCorrelation {
  int pairs = 0;                   // positive correlations kept
  float rbar = kNoWindowResult;
  float sd = kNoWindowResult;
  float se = kNoWindowResult;
};

// rrbar: the mean positive inter-series correlation over the `window`
// years from year `windowStart`, over every pair of series (i < j) whose
// common period covers the whole window. `correlations` receives the kept
// correlations in pair order (room for n(n−1)/2 values). `indices` is
// year aligned: row r is the year years[seriesCount].first + r.
WindowCorrelation rrbar(const YearMatrix& indices, std::span<float> correlations,
                        const YearTable& years, int seriesCount, int windowStart, int window);

// How runbar computes the window correlations. Both give the same pairs
// and RBARs up to 32-bit rounding; the literal one is kept as the
// reference for tests and benchmarks.
enum class RunbarMethod {
  kSliding,  // running sums per pair as the window slides, on every core
  kLiteral,  // rrbar for every window, one pearsn per pair and window
};

struct RunbarOptions {
  int window = 51;    // window length in years; an even one is made odd
  int overlap = 50;   // years shared by successive windows (< window)
  // Receives the window lines; nullptr for a quiet call (the engine's
  // re-runs).
  Console* console = nullptr;
  RunbarMethod method = RunbarMethod::kSliding;
};

struct RunbarResult {
  // The window and overlap used: an even window w comes back as w + 1 with
  // overlap w. The caller stores both back into its own settings.
  int window = 0;
  int overlap = 0;
  int segments = 0;  // windows that produced an RBAR (rows of windows())
};

// runbar: running RBAR and EPS of a year-aligned index matrix, the
// chronology's variance adjusted by them, and the RbarFile rows. Owns its
// working storage (grown to the largest data set and kept) and its worker
// threads.
class RunningRbarCalculator {
 public:
  // threads <= 0: workerThreads(), the processors the run may use.
  explicit RunningRbarCalculator(const BuildLimits& limits, int threads = 0);

  // indices: year aligned (row r = year years[seriesCount].first + r),
  // kMissingValue outside each series. years: first and last year of
  // every series; row seriesCount is the data set's summary row.
  // chronology: see kRbarChronology. stat: depth column in, the rest out.
  // rbarFile: receives the RbarFile header and one row per year.
  RunbarResult runbar(const YearMatrix& indices, const YearTable& years, int seriesCount,
                      YearMatrix& chronology, RunningRbar& stat, TextOutput& rbarFile,
                      const RunbarOptions& options);

  // The window table of the last call: one row per window with a result.
  std::span<const RbarWindow> windows() const { return {windows_.data(), static_cast<std::size_t>(segments_)}; }

 private:
  struct Geometry {
    int first = 0;       // data set's first year
    int nyrs = 0;        // years in the span
    int window = 0;
    int step = 0;        // years between successive window starts
    int windowCount = 0; // windows W of the loop
  };

  // The storage of a span of nyrs years.
  void fitYears(int nyrs);
  void literalWindows(const YearMatrix& indices, const YearTable& years, int seriesCount,
                      const Geometry& g);
  void slidingWindows(const YearMatrix& indices, const YearTable& years, int seriesCount,
                      const Geometry& g);
  // The statistics and pair sums of the windows p0..p1-1 of one pass.
  void seriesStatistics(int worker, const YearMatrix& indices, int series, int p0, int p1, const Geometry& g);
  void pairChunk(int worker, const YearMatrix& indices, int seriesCount, int chunk, long long pairTotal,
                 int p0, int p1, const Geometry& g);
  void addWindow(int centre, const WindowCorrelation& w);
  void fillRbar1(RunningRbar& stat, int first, int nyrs) const;

  BuildLimits limits_;
  WorkerPool pool_;
  std::vector<RbarWindow> windows_;  // a row per year of the span
  int segments_ = 0;

  // Literal method: the kept correlations of one window.
  std::vector<float> correlations_;

  // Sliding method. Per series: its centring constant and the range of
  // windows it covers; per series and window of the current pass (of
  // passWindows_ windows): the centred sum / sqrt(n), 1 / sqrt(Sxx) and
  // the conditioning of its 32-bit correlation; per pair chunk and window
  // of the pass: the sums of kept r.
  int passWindows_ = 0;
  std::vector<double> centre_;
  std::vector<int> firstWindow_, lastWindow_;
  std::vector<double> scaledSum_, inverseSd_, condition_;
  std::vector<double> chunkSum_, chunkSumSq_;
  std::vector<double> chunkCount_;  // whole counts, in doubles to share the sums' register lanes
  std::vector<int> chunkFirst_, chunkLast_;  // per pair chunk: the windows of the pass its pairs reach
  std::vector<double> crossScratch_;  // per worker: one pair's cross sums
  std::size_t yearRoom_ = 0;            // years of the longest span so far
  std::vector<double> productScratch_;  // per worker: one pair's cross products, yearRoom_ rows
  std::vector<double> rowScratch_;      // per worker: one series' row terms, 3 x yearRoom_
  std::vector<double> windowSum_, windowSumSq_;
  std::vector<int> windowCount_;
  std::vector<int> seriesPerWindow_;  // series covering each window
  std::vector<std::string> rowText_;  // RbarFile rows, per block of years
};

// The RbarFile header line (60 characters).
inline constexpr const char* kRbarFileHeader =
    " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2";

// One RbarFile row: the year, the truncated depth and RBAR1, EPS1, NEFF1,
// RBAR2, EPS2, NEFF2 of table row `row`.
std::string rbarFileRow(const RunningRbar& stat, int row, int year);

// The rows row0..row1−1 of the table, each ended by a new line, appended to `text`.
void appendRbarFileRows(std::string& text, const RunningRbar& stat, int firstYear, int row0, int row1);

// The header and rows 0..nyrs−1 of the table.
void writeRbarFile(TextOutput& out, const RunningRbar& stat, int firstYear, int nyrs);

}  // namespace tolv
