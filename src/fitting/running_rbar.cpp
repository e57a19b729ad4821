#include "fitting/running_rbar.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>

#include "common/console.h"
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
  const std::size_t years = static_cast<std::size_t>(limits.maxYears);
  const std::size_t series = static_cast<std::size_t>(limits.maxSeries);
  windows_.resize(years);
  centre_.resize(series);
  firstWindow_.resize(series);
  lastWindow_.resize(series);
  scaledSum_.resize(series * kWindowBlock);
  inverseSd_.resize(series * kWindowBlock);
  condition_.resize(series * kWindowBlock);
  const std::size_t passWindows = static_cast<std::size_t>(kWindowBlock) * kMaxBlocksPerPass;
  chunkSum_.resize(static_cast<std::size_t>(kPairChunks) * passWindows);
  chunkSumSq_.resize(static_cast<std::size_t>(kPairChunks) * passWindows);
  chunkCount_.resize(static_cast<std::size_t>(kPairChunks) * passWindows);
  crossScratch_.resize(static_cast<std::size_t>(pool_.size()) * kWindowBlock);
  windowSum_.resize(years);
  windowSumSq_.resize(years);
  windowCount_.resize(years);
  seriesPerWindow_.resize(years + 1);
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

  writeRbarFile(rbarFile, stat, g.first, g.nyrs);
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
  if (correlations_.empty()) {
    const std::size_t series = static_cast<std::size_t>(limits_.maxSeries);
    correlations_.resize(series * (series - 1) / 2 + 1);
  }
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
  passWindows_ = kWindowBlock * blocksPerPass;
  for (int p0 = 0; p0 < windows; p0 += passWindows_) {
    const int p1 = std::min(windows, p0 + passWindows_);
    long long pairWindows = 0;
    for (int k = p0; k < p1; ++k) {
      const long long covering = seriesPerWindow_[static_cast<std::size_t>(k)];
      pairWindows += covering * (covering - 1) / 2;
    }
    const int workers =
        static_cast<int>(std::clamp<long long>(pairWindows / kPairWindowsPerWorker, 1, pool_.size()));
    std::atomic<int> nextSeries{0};
    auto seriesTask = [&](int) {
      for (int s = nextSeries++; s < seriesCount; s = nextSeries++) {
        seriesStatistics(indices, s, p0, p1, g);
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
    for (int c = 0; c < kPairChunks; ++c) {
      const std::size_t base = static_cast<std::size_t>(c) * static_cast<std::size_t>(passWindows_);
      for (int k = p0; k < p1; ++k) {
        const std::size_t at = base + static_cast<std::size_t>(k - p0);
        windowSum_[k] += chunkSum_[at];
        windowSumSq_[k] += chunkSumSq_[at];
        windowCount_[k] += chunkCount_[at];
      }
    }
  }

  for (int k = 0; k < windows; ++k) {
    const WindowCorrelation w = summarize(windowSum_[k], windowSumSq_[k], windowCount_[k]);
    if (w.pairs >= kMinWindowPairs) addWindow(g.first + k * g.step + g.window / 2, w);
  }
}

namespace {

// The centred sums of one window: Σ(v − c), Σv², Σ(v − c)², and Σ(v − c − mean)².
struct WindowSums {
  double sum = 0.0, raw = 0.0, centred = 0.0, sxx = 0.0;
};

WindowSums windowSums(const float* x, int window, double c) {
  WindowSums w;
  for (int t = 0; t < window; ++t) {
    const double v = static_cast<double>(x[t]);
    const double d = v - c;
    w.sum += d;
    w.raw += v * v;
    w.centred += d * d;
  }
  const double mean = w.sum / static_cast<double>(window);
  for (int t = 0; t < window; ++t) {
    const double e = static_cast<double>(x[t]) - c - mean;
    w.sxx += e * e;
  }
  return w;
}

// The same for two windows side by side, each summed in its own order
// (the very sums of one window alone), with independent additions for
// the processor to overlap.
void windowSumsPair(const float* x, const float* y, int window, double c, WindowSums& wx, WindowSums& wy) {
  for (int t = 0; t < window; ++t) {
    const double u = static_cast<double>(x[t]);
    const double v = static_cast<double>(y[t]);
    const double du = u - c;
    const double dv = v - c;
    wx.sum += du;
    wy.sum += dv;
    wx.raw += u * u;
    wy.raw += v * v;
    wx.centred += du * du;
    wy.centred += dv * dv;
  }
  const double meanX = wx.sum / static_cast<double>(window);
  const double meanY = wy.sum / static_cast<double>(window);
  for (int t = 0; t < window; ++t) {
    const double ex = static_cast<double>(x[t]) - c - meanX;
    const double ey = static_cast<double>(y[t]) - c - meanY;
    wx.sxx += ex * ex;
    wy.sxx += ey * ey;
  }
}

}  // namespace

void RunningRbarCalculator::seriesStatistics(const YearMatrix& indices, int series, int p0, int p1,
                                             const Geometry& g) {
  const int ka = std::max(p0, firstWindow_[series]);
  const int kb = std::min(p1 - 1, lastWindow_[series]);
  const std::span<const float> col = indices.column(series);
  const double c = centre_[series];
  const double n = static_cast<double>(g.window);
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
  const auto first = [&](int k) { return col.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(g.step); };
  int k = ka;
  for (; k + 1 <= kb; k += 2) {
    WindowSums a, b;
    windowSumsPair(first(k), first(k + 1), g.window, c, a, b);
    store(k, a);
    store(k + 1, b);
  }
  if (k <= kb) store(k, windowSums(first(k), g.window, c));
}

void RunningRbarCalculator::pairChunk(int worker, const YearMatrix& indices, int seriesCount, int chunk,
                                      long long pairTotal, int p0, int p1, const Geometry& g) {
  const std::size_t passWindows = static_cast<std::size_t>(passWindows_);
  const std::size_t base = static_cast<std::size_t>(chunk) * passWindows;
  double* sum = chunkSum_.data() + base;
  double* sumSq = chunkSumSq_.data() + base;
  int* count = chunkCount_.data() + base;
  std::fill_n(sum, p1 - p0, 0.0);
  std::fill_n(sumSq, p1 - p0, 0.0);
  std::fill_n(count, p1 - p0, 0);
  const long long pBegin = pairTotal * chunk / kPairChunks;
  const long long pEnd = pairTotal * (chunk + 1) / kPairChunks;
  if (pBegin >= pEnd) return;

  // Pair number p in the order i < j, row by row.
  int i = 0;
  long long rest = pBegin;
  while (rest >= seriesCount - 1 - i) {
    rest -= seriesCount - 1 - i;
    ++i;
  }
  int j = i + 1 + static_cast<int>(rest);

  const double band = kSignBand * static_cast<double>(g.window + 8) *
                      static_cast<double>(std::numeric_limits<float>::epsilon());
  const std::size_t n = static_cast<std::size_t>(g.window);
  for (long long p = pBegin; p < pEnd; ++p) {
    // The windows of the pass that both series cover, block by block.
    const int pa = std::max({p0, firstWindow_[i], firstWindow_[j]});
    const int pb = std::min({p1 - 1, lastWindow_[i], lastWindow_[j]});
    for (int k0 = p0 + (pa - p0) / kWindowBlock * kWindowBlock; pa <= pb && k0 <= pb; k0 += kWindowBlock) {
      const int ka = std::max(k0, pa);
      const int kb = std::min(k0 + kWindowBlock - 1, pb);
      const std::span<const float> x = indices.column(i);
      const std::span<const float> y = indices.column(j);
      const double cx = centre_[i];
      const double cy = centre_[j];
      auto product = [&](int row) {
        return (static_cast<double>(x[row]) - cx) * (static_cast<double>(y[row]) - cy);
      };
      auto fresh = [&](int row0) {
        double s = 0.0;
        for (int t = 0; t < g.window; ++t) s += product(row0 + t);
        return s;
      };
      // The cross sum of every window first (one dependent addition per
      // window), then the correlations, without branches where the sign
      // is clear; the windows in doubt get the 32-bit correlation after.
      double* cross = crossScratch_.data() + static_cast<std::size_t>(worker) * kWindowBlock;
      const int m = kb - ka + 1;
      cross[0] = fresh(ka * g.step);
      if (g.step == 1) {  // the engine's case: one year in, one year out
        for (int q = 1; q < m; ++q) {
          const int old = ka + q - 1;
          cross[q] = cross[q - 1] + (product(old + g.window) - product(old));
        }
      }
      for (int q = 1; g.step > 1 && q < m; ++q) {
        if (g.step < g.window) {
          const int old = (ka + q - 1) * g.step;
          double change = 0.0;
          for (int t = 0; t < g.step; ++t) change += product(old + g.window + t) - product(old + t);
          cross[q] = cross[q - 1] + change;
        } else {
          cross[q] = fresh((ka + q) * g.step);
        }
      }
      const std::size_t a0 = static_cast<std::size_t>(ka - p0);
      const double* ui = scaledSum_.data() + static_cast<std::size_t>(i) * passWindows + a0;
      const double* uj = scaledSum_.data() + static_cast<std::size_t>(j) * passWindows + a0;
      const double* si = inverseSd_.data() + static_cast<std::size_t>(i) * passWindows + a0;
      const double* sj = inverseSd_.data() + static_cast<std::size_t>(j) * passWindows + a0;
      const double* ci = condition_.data() + static_cast<std::size_t>(i) * passWindows + a0;
      const double* cj = condition_.data() + static_cast<std::size_t>(j) * passWindows + a0;
      double* wsum = sum + a0;
      double* wsumSq = sumSq + a0;
      int* wcount = count + a0;
      bool doubt = false;
      for (int q = 0; q < m; ++q) {
        const double r = (cross[q] - ui[q] * uj[q]) * si[q] * sj[q];
        const double b = band * ci[q] * cj[q];
        const double rd = static_cast<double>(static_cast<float>(r));
        const bool keep = r > b;
        doubt = doubt || !(std::fabs(r) > b);
        // Adding 0 for a dropped pair leaves the sums exactly as they are.
        wsum[q] += keep ? rd : 0.0;
        wsumSq[q] += keep ? rd * rd : 0.0;
        wcount[q] += keep ? 1 : 0;
      }
      for (int q = 0; doubt && q < m; ++q) {
        const double r = (cross[q] - ui[q] * uj[q]) * si[q] * sj[q];
        if (std::fabs(r) > band * ci[q] * cj[q]) continue;
        const std::size_t row0 = static_cast<std::size_t>((ka + q) * g.step);
        const float rf = pearsn(x.subspan(row0, n), y.subspan(row0, n)).r;
        if (rf > 0.0f) {
          wsum[q] += static_cast<double>(rf);
          wsumSq[q] += static_cast<double>(rf) * static_cast<double>(rf);
          ++wcount[q];
        }
      }
    }
    if (++j == seriesCount) {
      ++i;
      j = i + 1;
    }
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

std::string rbarFileRow(const RunningRbar& stat, int row, int year) {
  const float depth = stat.column(RunningRbar::kDepth)[row];
  const float rbar1 = stat.column(RunningRbar::kRbar1)[row];
  const float rbar2 = stat.column(RunningRbar::kRbar2)[row];
  return Line()
      .i(year, 5)
      .i(static_cast<int>(depth), 7)
      .f(rbar1, 8, 3)
      .f(expressedPopulationSignal(depth, rbar1), 8, 3)
      .f(stat.column(RunningRbar::kNeff1)[row], 8, 3)
      .f(rbar2, 8, 3)
      .f(expressedPopulationSignal(depth, rbar2), 8, 3)
      .f(stat.column(RunningRbar::kNeff2)[row], 8, 3)
      .str();
}

void writeRbarFile(TextOutput& out, const RunningRbar& stat, int firstYear, int nyrs) {
  out.writeLine(kRbarFileHeader);
  for (int p = 0; p < nyrs; ++p) out.writeLine(rbarFileRow(stat, p, firstYear + p));
}

}  // namespace tolv
