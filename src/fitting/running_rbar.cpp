#include "fitting/running_rbar.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <experimental/simd>
#include <limits>
#include <string_view>

#include "common/console.h"
#include "common/working_storage.h"
#include "common/fixed_format.h"
#include "common/text_file.h"
#include "fitting/moments.h"

namespace tolv {
namespace {

// Windows per block of the sliding method: each pair restarts its running
// cross sum at the start of a block, which bounds the drift of the sums.
constexpr int kWindowBlock = 128;

// The per-series statistics of one pass over the windows are kept for
// every series: room for maxSeries series over one block, or for fewer
// series over several blocks, up to this many (the pair sums of a pass
// are kept per window too). Fewer passes, fewer waits for every thread.
constexpr int kMaxBlocksPerPass = 8;

// Fixed partition of the pairs, independent of the thread count, so the
// 64-bit sums of every window come out the same on any machine.
constexpr int kPairChunks = 256;

// Years of RbarFile rows one thread formats at a time.
constexpr int kRowsPerBlock = 256;

// Pair windows (one cross-sum step and correlation each, some ten
// nanoseconds) worth waking one more thread for: a block of a small data
// set is done sooner by fewer threads than by waking all of them.
constexpr long long kPairWindowsPerWorker = 20000;

// Half-width of the band around r = 0 inside which the 64-bit running-sum
// correlation cannot decide the sign of the 32-bit two-pass one, in units
// of (n + 8)·eps32·κx·κy (κ = rms / sd of a window, ≥ 1). The 32-bit
// correlation is off by at most about 2(n + 5)·eps32 plus n²·eps32²·κx·κy
// (rounded means, deviations and sums); 16 leaves a wide margin. Inside
// the band the pair is decided by the 32-bit correlation itself.
constexpr double kSignBand = 16.0;

WindowCorrelation summarize(double sum, double sumSq, int pairs) {
  WindowCorrelation w;
  w.pairs = pairs;
  if (pairs < kMinWindowPairs) return w;
  const double np = static_cast<double>(pairs);
  w.rbar = static_cast<float>(sum / np);
  const double rbar = static_cast<double>(w.rbar);
  const double sd = std::sqrt((sumSq - np * rbar * rbar) / (np - 1.0));
  w.sd = static_cast<float>(sd);
  w.se = static_cast<float>(sd / std::sqrt(np));
  return w;
}

// Windows of the loop that end inside the span.
int windowsInSpan(int nyrs, int window, int step, int windowCount) {
  if (nyrs < window) return 0;
  return std::min(windowCount, (nyrs - window) / step + 1);
}

}  // namespace

float expressedPopulationSignal(float depth, float rbar) {
  return depth * rbar / (1.0f - rbar + depth * rbar);
}

WindowCorrelation rrbar(const YearMatrix& indices, std::span<float> correlations,
                        const YearTable& years, int seriesCount, int windowStart, int window) {
  const int first = years[seriesCount].first;
  const int windowEnd = windowStart + window - 1;
  const std::size_t row0 = static_cast<std::size_t>(windowStart - first);
  const std::size_t n = static_cast<std::size_t>(window);
  int kept = 0;
  for (int i = 0; i < seriesCount - 1; ++i) {
    for (int j = i + 1; j < seriesCount; ++j) {
      const int common0 = std::max(years[i].first, years[j].first);
      const int common1 = std::min(years[i].last, years[j].last);
      if (common0 > windowStart || common1 < windowEnd) continue;
      const float r =
          pearsn(indices.column(i).subspan(row0, n), indices.column(j).subspan(row0, n)).r;
      if (!(r > 0.0f)) continue;  // negative, zero or not a number
      correlations[static_cast<std::size_t>(kept++)] = r;
    }
  }
  double sum = 0.0;
  double sumSq = 0.0;
  for (int k = 0; k < kept; ++k) {
    const double r = static_cast<double>(correlations[static_cast<std::size_t>(k)]);
    sum += r;
    sumSq += r * r;
  }
  return summarize(sum, sumSq, kept);
}

RunningRbarCalculator::RunningRbarCalculator(const BuildLimits& limits, int threads)
    : limits_(limits), pool_(threads) {
  chunkFirst_.resize(kPairChunks);
  chunkLast_.resize(kPairChunks);
  crossScratch_.resize(static_cast<std::size_t>(pool_.size()) * kWindowBlock);
}

void RunningRbarCalculator::fitYears(int nyrs) {
  const std::size_t years = static_cast<std::size_t>(std::max(nyrs, 0));
  yearRoom_ = std::max(yearRoom_, years);
  const std::size_t workers = static_cast<std::size_t>(pool_.size());
  growTo(windows_, years);
  growTo(productScratch_, workers * yearRoom_);
  growTo(rowScratch_, workers * 3 * yearRoom_);
  growTo(windowSum_, years);
  growTo(windowSumSq_, years);
  growTo(windowCount_, years);
  growTo(seriesPerWindow_, years + 1);
  const std::size_t blocks = (years + kRowsPerBlock - 1) / kRowsPerBlock;
  while (rowText_.size() < blocks) {
    rowText_.emplace_back().reserve(kRowsPerBlock * (std::string_view(kRbarFileHeader).size() + 1));
  }
}

RunbarResult RunningRbarCalculator::runbar(const YearMatrix& indices, const YearTable& years,
                                           int seriesCount, YearMatrix& chronology,
                                           RunningRbar& stat, TextOutput& rbarFile,
                                           const RunbarOptions& options) {
  RunbarResult result;
  result.window = options.window;
  result.overlap = options.overlap;
  if (result.window % 2 == 0) {
    result.overlap = result.window;
    result.window += 1;
  }
  assert(result.overlap < result.window && "the caller keeps the overlap below the window");

  Geometry g;
  g.first = years[seriesCount].first;
  const int span = years[seriesCount].last - g.first;
  g.nyrs = span + 1;
  g.window = result.window;
  g.step = result.window - result.overlap;
  g.windowCount = (span + g.step) / g.step;
  assert(g.nyrs <= limits_.maxYears && seriesCount <= limits_.maxSeries);
  fitYears(g.nyrs);

  if (options.console != nullptr) {
    Console& con = *options.console;
    writeLine(con, "");
    writeLine(con, Line().at(2).text("Running RBAR window length: ").at(37).i(result.window, 5).str());
    writeLine(con, Line().at(2).text("Running RBAR window overlap: ").at(37).i(result.overlap, 5).str());
  }

  segments_ = 0;
  if (options.method == RunbarMethod::kLiteral) {
    literalWindows(indices, years, seriesCount, g);
  } else {
    slidingWindows(indices, years, seriesCount, g);
  }
  result.segments = segments_;

  if (options.console != nullptr) {
    writeLine(*options.console,
              Line().at(2).text("Running RBAR segments calculated: ").at(37).i(segments_, 5).str());
  }

  fillRbar1(stat, g.first, g.nyrs);

  // RBAR2: RBAR1 averaged over each run of years with the same whole
  // number of series.
  const std::span<const float> depth = stat.column(RunningRbar::kDepth);
  const std::span<const float> rbar1 = stat.column(RunningRbar::kRbar1);
  const std::span<float> rbar2 = stat.column(RunningRbar::kRbar2);
  int runStart = 0;
  for (int p = 1; p <= g.nyrs; ++p) {
    if (p < g.nyrs && static_cast<int>(depth[p]) == static_cast<int>(depth[p - 1])) continue;
    float sum = 0.0f;
    for (int q = runStart; q < p; ++q) sum += rbar1[q];
    const float mean = sum / static_cast<float>(p - runStart);
    for (int q = runStart; q < p; ++q) rbar2[q] = mean;
    runStart = p;
  }

  // Effective numbers of series and the variance-adjusted chronologies
  // (Osborn, Briffa and Jones 1997): c' = m + sqrt(r·Neff)·(c − m).
  const std::span<float> neff1 = stat.column(RunningRbar::kNeff1);
  const std::span<float> neff2 = stat.column(RunningRbar::kNeff2);
  const std::span<float> crn = chronology.column(kRbarChronology);
  const std::span<float> crn1 = chronology.column(kRbar1Chronology);
  const std::span<float> crn2 = chronology.column(kRbar2Chronology);
  const float m = mnsd(crn.first(static_cast<std::size_t>(g.nyrs))).mean;
  for (int p = 0; p < g.nyrs; ++p) {
    const float d = depth[p];
    neff1[p] = d / ((d - 1.0f) * rbar1[p] + 1.0f);
    neff2[p] = d / ((d - 1.0f) * rbar2[p] + 1.0f);
    if (segments_ == 0) {
      // No window measured a correlation: the chronology passes unadjusted
      // rather than being flattened by the placeholder RBAR of 0.
      crn1[p] = crn[p];
      crn2[p] = crn[p];
    } else {
      crn1[p] = m + std::sqrt(rbar1[p] * neff1[p]) * (crn[p] - m);
      crn2[p] = m + std::sqrt(rbar2[p] * neff2[p]) * (crn[p] - m);
    }
  }

  // The file's rows formatted in blocks of years on the threads, written in order.
  const int blocks = (g.nyrs + kRowsPerBlock - 1) / kRowsPerBlock;
  std::atomic<int> nextBlock{0};
  auto formatTask = [&](int) {
    for (int b = nextBlock++; b < blocks; b = nextBlock++) {
      std::string& text = rowText_[static_cast<std::size_t>(b)];
      text.clear();
      appendRbarFileRows(text, stat, g.first, b * kRowsPerBlock, std::min(g.nyrs, (b + 1) * kRowsPerBlock));
    }
  };
  pool_.run(formatTask, std::min(pool_.size(), blocks));
  rbarFile.writeLine(kRbarFileHeader);
  for (int b = 0; b < blocks; ++b) rbarFile.write(rowText_[static_cast<std::size_t>(b)]);
  return result;
}

void RunningRbarCalculator::addWindow(int centre, const WindowCorrelation& w) {
  RbarWindow& row = windows_[static_cast<std::size_t>(segments_++)];
  row.centre = centre;
  row.pairs = w.pairs;
  row.rbar = w.rbar;
  row.sd = w.sd;
  row.se = w.se;
}

void RunningRbarCalculator::literalWindows(const YearMatrix& indices, const YearTable& years,
                                           int seriesCount, const Geometry& g) {
  const std::size_t series = static_cast<std::size_t>(std::max(seriesCount, 1));
  growTo(correlations_, series * (series - 1) / 2 + 1);
  const int last = g.first + g.nyrs - 1;
  for (int k = 0; k < g.windowCount; ++k) {
    const int windowStart = g.first + k * g.step;
    if (windowStart + g.window - 1 > last) continue;
    const WindowCorrelation w =
        rrbar(indices, correlations_, years, seriesCount, windowStart, g.window);
    if (w.pairs >= kMinWindowPairs) addWindow(windowStart + g.window / 2, w);
  }
}

// The same windows and pairs as the literal method, with each pair's
// cross sum carried from window to window. Per series and window the sums
// are taken afresh about a per-series constant, in 64 bits, so the
// correlation differs from the 32-bit two-pass one only by the latter's
// rounding; where that rounding could change its sign (|r| inside the
// band of kSignBand) the 32-bit correlation is computed and used.
void RunningRbarCalculator::slidingWindows(const YearMatrix& indices, const YearTable& years,
                                           int seriesCount, const Geometry& g) {
  const int windows = windowsInSpan(g.nyrs, g.window, g.step, g.windowCount);
  const int last = g.first + g.nyrs - 1;
  const std::size_t series = static_cast<std::size_t>(seriesCount);
  growTo(centre_, series);
  growTo(firstWindow_, series);
  growTo(lastWindow_, series);
  for (int s = 0; s < seriesCount; ++s) {
    const int row0 = std::max(years[s].first, g.first) - g.first;
    const int row1 = std::min(years[s].last, last) - g.first;
    const std::span<const float> col = indices.column(s);
    double sum = 0.0;
    for (int r = row0; r <= row1; ++r) sum += static_cast<double>(col[r]);
    centre_[s] = row1 >= row0 ? sum / static_cast<double>(row1 - row0 + 1) : 0.0;
    const int startOffset = years[s].first - g.first;
    firstWindow_[s] = startOffset <= 0 ? 0 : (startOffset + g.step - 1) / g.step;
    const int lastStartOffset = years[s].last - g.window + 1 - g.first;
    lastWindow_[s] = lastStartOffset < 0 ? -1 : std::min(windows - 1, lastStartOffset / g.step);
  }
  std::fill_n(windowSum_.begin(), windows, 0.0);
  std::fill_n(windowSumSq_.begin(), windows, 0.0);
  std::fill_n(windowCount_.begin(), windows, 0);
  // Series covering each window, for the work of a block.
  std::fill_n(seriesPerWindow_.begin(), windows + 1, 0);
  for (int s = 0; s < seriesCount; ++s) {
    if (firstWindow_[s] > lastWindow_[s]) continue;
    ++seriesPerWindow_[static_cast<std::size_t>(firstWindow_[s])];
    --seriesPerWindow_[static_cast<std::size_t>(lastWindow_[s] + 1)];
  }
  for (int k = 1; k < windows; ++k) seriesPerWindow_[k] += seriesPerWindow_[k - 1];

  const long long pairTotal = static_cast<long long>(seriesCount) * (seriesCount - 1) / 2;
  const int blocksPerPass = std::clamp(limits_.maxSeries / std::max(seriesCount, 1), 1, kMaxBlocksPerPass);
  // No more windows to a pass than the span has (whole blocks, so that
  // the blocks and passes are those of the full pass width).
  const int spanBlocks = (windows + kWindowBlock - 1) / kWindowBlock;
  passWindows_ = kWindowBlock * std::clamp(spanBlocks, 1, blocksPerPass);
  const std::size_t passWindows = static_cast<std::size_t>(passWindows_);
  for (std::vector<double>* v : {&scaledSum_, &inverseSd_, &condition_}) growTo(*v, series * passWindows);
  for (std::vector<double>* v : {&chunkSum_, &chunkSumSq_, &chunkCount_}) {
    growTo(*v, static_cast<std::size_t>(kPairChunks) * passWindows);
  }
  for (int p0 = 0; p0 < windows; p0 += passWindows_) {
    const int p1 = std::min(windows, p0 + passWindows_);
    long long pairWindows = 0;
    for (int k = p0; k < p1; ++k) {
      const long long covering = seriesPerWindow_[static_cast<std::size_t>(k)];
      pairWindows += covering * (covering - 1) / 2;
    }
    const int workers = pool_.workersFor(pairWindows, kPairWindowsPerWorker, pool_.size());
    std::atomic<int> nextSeries{0};
    auto seriesTask = [&](int worker) {
      for (int s = nextSeries++; s < seriesCount; s = nextSeries++) {
        seriesStatistics(worker, indices, s, p0, p1, g);
      }
    };
    pool_.run(seriesTask, workers);
    std::atomic<int> nextChunk{0};
    auto pairTask = [&](int worker) {
      for (int c = nextChunk++; c < kPairChunks; c = nextChunk++) {
        pairChunk(worker, indices, seriesCount, c, pairTotal, p0, p1, g);
      }
    };
    pool_.run(pairTask, workers);
    // The chunks' sums of every window, added in chunk order. A chunk adds
    // nothing to the windows its pairs do not reach (the sums are of
    // positive values, so adding its zeros would leave them as they are):
    // little enough work for this thread alone.
    for (int c = 0; c < kPairChunks; ++c) {
      const std::size_t base = static_cast<std::size_t>(c) * static_cast<std::size_t>(passWindows_);
      for (int k = chunkFirst_[static_cast<std::size_t>(c)]; k <= chunkLast_[static_cast<std::size_t>(c)]; ++k) {
        const std::size_t at = base + static_cast<std::size_t>(k - p0);
        windowSum_[k] += chunkSum_[at];
        windowSumSq_[k] += chunkSumSq_[at];
        windowCount_[k] += static_cast<int>(chunkCount_[at]);
      }
    }
  }

  for (int k = 0; k < windows; ++k) {
    const WindowCorrelation w = summarize(windowSum_[k], windowSumSq_[k], windowCount_[k]);
    if (w.pairs >= kMinWindowPairs) addWindow(g.first + k * g.step + g.window / 2, w);
  }
}

namespace {

namespace stdx = std::experimental;

// Windows (or rows) taken side by side in the lanes of one register: each
// lane gets exactly the operations of a window alone.
constexpr int kLanes = 2;
template <int N>
using DoubleLanes = stdx::simd<double, stdx::simd_abi::deduce_t<double, N>>;
template <int N>
using FloatLanes = stdx::simd<float, stdx::simd_abi::deduce_t<float, N>>;

template <int N>
DoubleLanes<N> lanes(const double* p) {
  return DoubleLanes<N>(p, stdx::element_aligned);
}

// The centred sums of one window: Σ(v − c), Σv², Σ(v − c)², and Σ(v − c − mean)².
struct WindowSums {
  double sum = 0.0, raw = 0.0, centred = 0.0, sxx = 0.0;
};

// The centred sums of one window from its rows' deviations from the
// series' centring constant (d = v − c), their squares and the squared
// values: Σ(v − c), Σv², Σ(v − c)², then Σ(v − c − mean)² about the
// window's mean.
WindowSums windowSums(const double* d, const double* dd, const double* vv, int window) {
  WindowSums w;
  for (int t = 0; t < window; ++t) {
    w.sum += d[t];
    w.raw += vv[t];
    w.centred += dd[t];
  }
  const double mean = w.sum / static_cast<double>(window);
  for (int t = 0; t < window; ++t) {
    const double e = d[t] - mean;
    w.sxx += e * e;
  }
  return w;
}

// The same for kAdjacentWindows windows that start one row apart, in the
// lanes of kAdjacentWindows / kLanes registers: each window's sums in its
// own order, as windowSums takes them.
constexpr int kAdjacentWindows = 2 * kLanes;

std::array<WindowSums, kAdjacentWindows> adjacentWindowSums(const double* d, const double* dd, const double* vv,
                                                            int window) {
  using Lanes = DoubleLanes<kLanes>;
  constexpr int kRegisters = kAdjacentWindows / kLanes;
  std::array<Lanes, kRegisters> sum{}, raw{}, centred{}, sxx{}, mean;
  for (int t = 0; t < window; ++t) {
#pragma GCC unroll 4
    for (int v = 0; v < kRegisters; ++v) {
      sum[v] += lanes<kLanes>(d + v * kLanes + t);
      raw[v] += lanes<kLanes>(vv + v * kLanes + t);
      centred[v] += lanes<kLanes>(dd + v * kLanes + t);
    }
  }
  for (int v = 0; v < kRegisters; ++v) mean[v] = sum[v] / static_cast<double>(window);
  for (int t = 0; t < window; ++t) {
#pragma GCC unroll 4
    for (int v = 0; v < kRegisters; ++v) {
      const Lanes e = lanes<kLanes>(d + v * kLanes + t) - mean[v];
      sxx[v] += e * e;
    }
  }
  std::array<WindowSums, kAdjacentWindows> w;
  for (int v = 0; v < kRegisters; ++v) {
    for (int l = 0; l < kLanes; ++l) w[v * kLanes + l] = WindowSums{sum[v][l], raw[v][l], centred[v][l], sxx[v][l]};
  }
  return w;
}

}  // namespace

void RunningRbarCalculator::seriesStatistics(int worker, const YearMatrix& indices, int series, int p0, int p1,
                                             const Geometry& g) {
  const int ka = std::max(p0, firstWindow_[series]);
  const int kb = std::min(p1 - 1, lastWindow_[series]);
  if (ka > kb) return;
  const std::span<const float> col = indices.column(series);
  const double c = centre_[series];
  const double n = static_cast<double>(g.window);

  // Each row of the windows once: its deviation from c, that squared, and
  // its value squared, exactly as every window covering it takes them.
  const std::size_t row0 = static_cast<std::size_t>(ka) * static_cast<std::size_t>(g.step);
  const std::size_t rows = static_cast<std::size_t>(kb - ka) * static_cast<std::size_t>(g.step) +
                           static_cast<std::size_t>(g.window);
  const std::size_t room = yearRoom_;
  double* const d = rowScratch_.data() + static_cast<std::size_t>(worker) * 3 * room;
  double* const dd = d + room;
  double* const vv = dd + room;
  for (std::size_t r = 0; r < rows; ++r) {
    const double v = static_cast<double>(col[row0 + r]);
    d[r] = v - c;
    dd[r] = d[r] * d[r];
    vv[r] = v * v;
  }

  const auto store = [&](int k, const WindowSums& w) {
    const std::size_t at = static_cast<std::size_t>(series) * static_cast<std::size_t>(passWindows_) +
                           static_cast<std::size_t>(k - p0);
    scaledSum_[at] = w.sum / std::sqrt(n);
    if (w.sxx > 0.0) {
      inverseSd_[at] = 1.0 / std::sqrt(w.sxx);
      condition_[at] = std::sqrt((w.raw + w.centred) / w.sxx);
    } else {
      inverseSd_[at] = 0.0;
      condition_[at] = std::numeric_limits<double>::infinity();
    }
  };
  const std::size_t step = static_cast<std::size_t>(g.step);
  const auto rowOf = [&](int k) { return static_cast<std::size_t>(k - ka) * step; };
  int k = ka;
  for (; step == 1 && k + kAdjacentWindows - 1 <= kb; k += kAdjacentWindows) {
    const auto w = adjacentWindowSums(d + rowOf(k), dd + rowOf(k), vv + rowOf(k), g.window);
    for (int l = 0; l < kAdjacentWindows; ++l) store(k + l, w[static_cast<std::size_t>(l)]);
  }
  for (; k <= kb; ++k) store(k, windowSums(d + rowOf(k), dd + rowOf(k), vv + rowOf(k), g.window));
}

namespace {

// (x − cx)·(y − cy) of every row, in 64 bits.
void crossProducts(std::span<const float> x, std::span<const float> y, double cx, double cy, double* product) {
  std::size_t r = 0;
  for (; r + kLanes <= x.size(); r += kLanes) {
    const auto u = stdx::static_simd_cast<DoubleLanes<kLanes>>(FloatLanes<kLanes>(&x[r], stdx::element_aligned));
    const auto v = stdx::static_simd_cast<DoubleLanes<kLanes>>(FloatLanes<kLanes>(&y[r], stdx::element_aligned));
    ((u - cx) * (v - cy)).copy_to(product + r, stdx::element_aligned);
  }
  for (; r < x.size(); ++r) product[r] = (static_cast<double>(x[r]) - cx) * (static_cast<double>(y[r]) - cy);
}

// One pair's windows of a block: their cross sums, the two series' window
// statistics (see seriesStatistics) and the sums of kept r of its chunk.
struct PairWindows {
  const double* cross;
  std::array<const double*, 2> scaledSum, inverseSd, condition;
  double* sum;
  double* sumSq;
  double* count;
};

// The 64-bit correlation of window q and the half-width of its band of doubt.
template <int N>
DoubleLanes<N> correlation(const PairWindows& w, int q) {
  return (lanes<N>(w.cross + q) - lanes<N>(w.scaledSum[0] + q) * lanes<N>(w.scaledSum[1] + q)) *
         lanes<N>(w.inverseSd[0] + q) * lanes<N>(w.inverseSd[1] + q);
}
template <int N>
DoubleLanes<N> doubtBand(const PairWindows& w, int q, double band) {
  return band * lanes<N>(w.condition[0] + q) * lanes<N>(w.condition[1] + q);
}

bool inDoubt(const PairWindows& w, int q, double band) {
  return !stdx::all_of(stdx::abs(correlation<1>(w, q)) > doubtBand<1>(w, q, band));
}

// Windows q..q+N-1: the pair's r, rounded to 32 bits, goes into the sums
// where it is clearly positive; whether any of them is in doubt.
template <int N>
bool keepClearPairs(const PairWindows& w, int q, double band) {
  const DoubleLanes<N> r = correlation<N>(w, q);
  const DoubleLanes<N> b = doubtBand<N>(w, q, band);
  const auto rounded = stdx::static_simd_cast<DoubleLanes<N>>(stdx::static_simd_cast<FloatLanes<N>>(r));
  const auto keep = r > b;
  // Adding 0 for a dropped pair leaves the sums exactly as they are.
  DoubleLanes<N> add = 0.0, addSq = 0.0, one = 0.0;
  stdx::where(keep, add) = rounded;
  stdx::where(keep, addSq) = rounded * rounded;
  stdx::where(keep, one) = 1.0;
  (lanes<N>(w.sum + q) + add).copy_to(w.sum + q, stdx::element_aligned);
  (lanes<N>(w.sumSq + q) + addSq).copy_to(w.sumSq + q, stdx::element_aligned);
  (lanes<N>(w.count + q) + one).copy_to(w.count + q, stdx::element_aligned);
  return !stdx::all_of(stdx::abs(r) > b);
}

}  // namespace

void RunningRbarCalculator::pairChunk(int worker, const YearMatrix& indices, int seriesCount, int chunk,
                                      long long pairTotal, int p0, int p1, const Geometry& g) {
  const std::size_t passWindows = static_cast<std::size_t>(passWindows_);
  const std::size_t base = static_cast<std::size_t>(chunk) * passWindows;
  double* sum = chunkSum_.data() + base;
  double* sumSq = chunkSumSq_.data() + base;
  double* count = chunkCount_.data() + base;
  const long long pBegin = pairTotal * chunk / kPairChunks;
  const long long pEnd = pairTotal * (chunk + 1) / kPairChunks;

  // Pair number p in the order i < j, row by row.
  int i0 = 0;
  long long rest = pBegin;
  while (pBegin < pEnd && rest >= seriesCount - 1 - i0) {
    rest -= seriesCount - 1 - i0;
    ++i0;
  }
  const int j0 = i0 + 1 + static_cast<int>(rest);
  const auto nextPair = [seriesCount](int& i, int& j) {
    if (++j == seriesCount) {
      ++i;
      j = i + 1;
    }
  };

  // The windows of the pass that the chunk's pairs reach: only they are
  // cleared here and added up after.
  int& reachFirst = chunkFirst_[static_cast<std::size_t>(chunk)];
  int& reachLast = chunkLast_[static_cast<std::size_t>(chunk)];
  reachFirst = p1;
  reachLast = p0 - 1;
  for (int i = i0, j = j0, p = 0; p < pEnd - pBegin; ++p, nextPair(i, j)) {
    const int pa = std::max({p0, firstWindow_[i], firstWindow_[j]});
    const int pb = std::min({p1 - 1, lastWindow_[i], lastWindow_[j]});
    if (pa > pb) continue;
    reachFirst = std::min(reachFirst, pa);
    reachLast = std::max(reachLast, pb);
  }
  if (reachFirst > reachLast) return;
  const std::size_t a = static_cast<std::size_t>(reachFirst - p0);
  const int reach = reachLast - reachFirst + 1;
  std::fill_n(sum + a, reach, 0.0);
  std::fill_n(sumSq + a, reach, 0.0);
  std::fill_n(count + a, reach, 0.0);
  int i = i0;
  int j = j0;

  const double band = kSignBand * static_cast<double>(g.window + 8) *
                      static_cast<double>(std::numeric_limits<float>::epsilon());
  const std::size_t n = static_cast<std::size_t>(g.window);
  const std::size_t room = yearRoom_;
  for (long long p = pBegin; p < pEnd; ++p) {
    // The windows of the pass that both series cover, block by block.
    const int pa = std::max({p0, firstWindow_[i], firstWindow_[j]});
    const int pb = std::min({p1 - 1, lastWindow_[i], lastWindow_[j]});
    for (int k0 = p0 + (pa - p0) / kWindowBlock * kWindowBlock; pa <= pb && k0 <= pb; k0 += kWindowBlock) {
      const int ka = std::max(k0, pa);
      const int kb = std::min(k0 + kWindowBlock - 1, pb);
      const std::span<const float> x = indices.column(i);
      const std::span<const float> y = indices.column(j);
      // The cross products of the rows of the block's windows, once per
      // row; then the cross sum of every window (one dependent addition
      // per window), then the correlations, without branches where the
      // sign is clear; the windows in doubt get the 32-bit correlation after.
      const std::size_t row0 = static_cast<std::size_t>(ka) * static_cast<std::size_t>(g.step);
      const std::size_t rows = static_cast<std::size_t>(kb - ka) * static_cast<std::size_t>(g.step) + n;
      double* const product = productScratch_.data() + static_cast<std::size_t>(worker) * room;
      crossProducts(x.subspan(row0, rows), y.subspan(row0, rows), centre_[i], centre_[j], product);
      const auto fresh = [&](std::size_t at) {
        double s = 0.0;
        for (std::size_t t = 0; t < n; ++t) s += product[at + t];
        return s;
      };
      double* cross = crossScratch_.data() + static_cast<std::size_t>(worker) * kWindowBlock;
      const int m = kb - ka + 1;
      const std::size_t step = static_cast<std::size_t>(g.step);
      cross[0] = fresh(0);
      if (step == 1) {  // the engine's case: one year in, one year out
        for (int q = 1; q < m; ++q) {
          const std::size_t old = static_cast<std::size_t>(q - 1);
          cross[q] = cross[q - 1] + (product[old + n] - product[old]);
        }
      }
      for (int q = 1; step > 1 && q < m; ++q) {
        if (step < n) {
          const std::size_t old = static_cast<std::size_t>(q - 1) * step;
          double change = 0.0;
          for (std::size_t t = 0; t < step; ++t) change += product[old + n + t] - product[old + t];
          cross[q] = cross[q - 1] + change;
        } else {
          cross[q] = fresh(static_cast<std::size_t>(q) * step);
        }
      }
      const std::size_t a0 = static_cast<std::size_t>(ka - p0);
      const std::size_t at0 = static_cast<std::size_t>(i) * passWindows + a0;
      const std::size_t at1 = static_cast<std::size_t>(j) * passWindows + a0;
      const PairWindows w{.cross = cross,
                          .scaledSum = {scaledSum_.data() + at0, scaledSum_.data() + at1},
                          .inverseSd = {inverseSd_.data() + at0, inverseSd_.data() + at1},
                          .condition = {condition_.data() + at0, condition_.data() + at1},
                          .sum = sum + a0,
                          .sumSq = sumSq + a0,
                          .count = count + a0};
      bool doubt = false;
      int q = 0;
      for (; q + kLanes <= m; q += kLanes) doubt = keepClearPairs<kLanes>(w, q, band) || doubt;
      for (; q < m; ++q) doubt = keepClearPairs<1>(w, q, band) || doubt;
      for (q = 0; doubt && q < m; ++q) {
        if (!inDoubt(w, q, band)) continue;
        const std::size_t start = static_cast<std::size_t>(ka + q) * step;
        const float rf = pearsn(x.subspan(start, n), y.subspan(start, n)).r;
        if (rf > 0.0f) {
          w.sum[q] += static_cast<double>(rf);
          w.sumSq[q] += static_cast<double>(rf) * static_cast<double>(rf);
          w.count[q] += 1.0;
        }
      }
    }
    nextPair(i, j);
  }
}

// RBAR1 of every year: the window values at their centre years, carried
// outward at both ends. Chosen where no value is given (report): rows
// between two windows with a result are interpolated linearly between
// them; with no window at all RBAR1 is 0 everywhere.
void RunningRbarCalculator::fillRbar1(RunningRbar& stat, int first, int nyrs) const {
  const std::span<float> rbar1 = stat.column(RunningRbar::kRbar1);
  if (segments_ == 0) {
    std::fill_n(rbar1.begin(), nyrs, 0.0f);
    return;
  }
  const int firstRow = windows_[0].centre - first;
  const int lastRow = windows_[static_cast<std::size_t>(segments_ - 1)].centre - first;
  for (int p = 0; p < firstRow; ++p) rbar1[p] = windows_[0].rbar;
  for (int p = lastRow; p < nyrs; ++p) rbar1[p] = windows_[static_cast<std::size_t>(segments_ - 1)].rbar;
  for (int w = 0; w + 1 < segments_; ++w) {
    const RbarWindow& a = windows_[static_cast<std::size_t>(w)];
    const RbarWindow& b = windows_[static_cast<std::size_t>(w + 1)];
    const int ra = a.centre - first;
    const int rb = b.centre - first;
    rbar1[ra] = a.rbar;
    for (int p = ra + 1; p < rb; ++p) {
      rbar1[p] = a.rbar + (b.rbar - a.rbar) * static_cast<float>(p - ra) / static_cast<float>(rb - ra);
    }
  }
}

namespace {

// One RbarFile row into `line` (cleared first).
void formatRbarFileRow(Line& line, const RunningRbar& stat, int row, int year) {
  const float depth = stat.column(RunningRbar::kDepth)[row];
  const float rbar1 = stat.column(RunningRbar::kRbar1)[row];
  const float rbar2 = stat.column(RunningRbar::kRbar2)[row];
  line.clear();
  line.i(year, 5)
      .i(static_cast<int>(depth), 7)
      .f(rbar1, 8, 3)
      .f(expressedPopulationSignal(depth, rbar1), 8, 3)
      .f(stat.column(RunningRbar::kNeff1)[row], 8, 3)
      .f(rbar2, 8, 3)
      .f(expressedPopulationSignal(depth, rbar2), 8, 3)
      .f(stat.column(RunningRbar::kNeff2)[row], 8, 3);
}

}  // namespace

std::string rbarFileRow(const RunningRbar& stat, int row, int year) {
  Line line;
  formatRbarFileRow(line, stat, row, year);
  return line.str();
}

void appendRbarFileRows(std::string& text, const RunningRbar& stat, int firstYear, int row0, int row1) {
  Line line;
  for (int p = row0; p < row1; ++p) {
    formatRbarFileRow(line, stat, p, firstYear + p);
    text.append(line.str());
    text.push_back('\n');
  }
}

void writeRbarFile(TextOutput& out, const RunningRbar& stat, int firstYear, int nyrs) {
  out.writeLine(kRbarFileHeader);
  std::string text;
  appendRbarFileRows(text, stat, firstYear, 0, nyrs);
  out.write(text);
}

}  // namespace tolv
