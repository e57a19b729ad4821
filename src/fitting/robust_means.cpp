/*
 * Sorting, medians and biweight summaries for building chronologies. qcksrt is a quicksort with
 * pseudo-random pivots and insertion-sorted short parts; sortAscending uses it unless std::sort
 * would give the same array. mdian1, mfs and mfsMedian read medians and fourths from the sorted
 * values. RobustMeans holds scratch buffers sized once from RobustMeansLimits: robsum gathers each
 * year's non-missing values into yearValues_, robsumYear passes them to biwgt, which sorts them
 * for biweightOfAscending, and summarizeWeights writes fourths of the resulting weights. A year
 * without values or too many series ends the run with ProgramStop after a console message.
 */
#include "fitting/robust_means.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "common/build_limits.h"
#include "common/fixed_format.h"

namespace tolv {

namespace {

// Partitions shorter than this are finished by straight insertion.
constexpr int kInsertionLimit = 7;  // ir - l < 7
// The pivot sequence fx := mod(211 fx + 1663, 7875), scaled by 1/7875 in
// 32 bits (the Numerical Recipes quick-and-dirty generator).
constexpr float kPivotMultiplier = 211.0f;
constexpr float kPivotIncrement = 1663.0f;
constexpr float kPivotModulus = 7875.0f;
constexpr float kPivotScale = 1.0f / 7875.0f;
// The larger part is pushed and the smaller sorted first, so the stack
// holds at most 2 log2(n) entries: 128 entries cover any span size.
constexpr int kSortStackEntries = 128;

// The summary of a year without biweight weights: every value weighs 1.
constexpr float kUnitWeight = 1.0f;

// Both middle values are averaged for an even count: n = 4 gives (x[1] + x[2]) / 2.
float medianOfSorted(std::span<const float> x) {
  const std::size_t n = x.size();
  if (n % 2 == 1) return x[(n - 1) / 2];
  return (x[n / 2 - 1] + x[n / 2]) / 2.0f;
}

// The median as mfs takes it from an ascending x: the half sum of the two
// middle values, of the middle value twice for an odd count.
float middleOfAscending(std::span<const float> x) {
  // For odd n both indices meet (n = 5: 2 and 2); for even n they are the two middles (n = 4: 2
  // and 1), so the result matches medianOfSorted.
  const std::size_t n = x.size();
  return (x[n / 2] + x[n - n / 2 - 1]) / 2.0f;
}

// Median of |x(i) - med|, the deviations gathered in `work`.
float medianAbsoluteDeviation(std::span<const float> x, float med, std::span<float> work) {
  assert(x.size() <= work.size());
  const auto dev = work.first(x.size());
  // Overwrites the first x.size() entries of work; mdian1 then sorts them in place.
  for (std::size_t i = 0; i < x.size(); ++i) dev[i] = std::fabs(x[i] - med);
  return mdian1(dev);
}

// Whether a sort of x can only come out as one array (see sortAscending).
bool ordersAlikeInEverySort(std::span<const float> x) {
  bool alike = true;
  for (const float v : x) alike &= sortsAlikeEverywhere(v);
  return alike;
}

}  // namespace

// fx carries the sequence from call to call within one qcksrt, which starts it at 0. Example: the
// first step gives fx = 1663 and, for a part of 10 values, offset trunc(10 * 1663 / 7875) = 2.
int qcksrtPivotOffset(int length, float& fx) {
  fx = std::fmod(fx * kPivotMultiplier + kPivotIncrement, kPivotModulus);
  return static_cast<int>(static_cast<float>(length) * (fx * kPivotScale));
}

void qcksrt(std::span<float> arr) {
  const int n = static_cast<int>(arr.size());
  std::array<int, kSortStackEntries> stack{};
  int jstack = 0;
  int l = 0;
  int ir = n - 1;
  float fx = 0.0f;
  for (;;) {
    // Parts of at most seven values are insertion sorted, then the next pushed part is popped; an
    // empty stack ends the sort. For n of 0 or 1 this branch is taken at once and nothing moves.
    if (ir - l < kInsertionLimit) {
      for (int j = l + 1; j <= ir; ++j) {
        const float a = arr[j];
        // Down to the first element and with "not <=", as the published
        // routine: the same result, also for a NaN among the values.
        int i = j - 1;
        while (i >= 0 && !(arr[i] <= a)) {
          arr[i + 1] = arr[i];
          --i;
        }
        arr[i + 1] = a;
      }
      if (jstack == 0) return;
      ir = stack[jstack - 1];
      l = stack[jstack - 2];
      jstack -= 2;
      continue;
    }
    int i = l;
    int j = ir;
    const int iq = l + qcksrtPivotOffset(ir - l + 1, fx);
    // The pivot is lifted out and arr[l] copied into its slot, leaving a hole at l that the loop
    // below fills alternately from the right and the left until i and j meet, where the pivot
    // goes.
    const float a = arr[iq];
    arr[iq] = arr[l];
    for (;;) {
      while (j >= 0 && a < arr[j]) --j;
      if (j <= i) {
        arr[i] = a;
        break;
      }
      arr[i] = arr[j];
      ++i;
      while (i < n && a > arr[i]) ++i;
      if (j <= i) {
        arr[j] = a;
        i = j;
        break;
      }
      arr[j] = arr[i];
      --j;
    }
    jstack += 2;
    // Unreachable: the smaller part is always sorted first.
    assert(jstack <= kSortStackEntries);
    // The right part i + 1..ir is pushed when it is at least as long as l..i - 1, so the loop goes
    // on with the shorter part.
    if (ir - i >= i - l) {
      stack[jstack - 1] = ir;
      stack[jstack - 2] = i + 1;
      ir = i - 1;
    } else {
      stack[jstack - 1] = i - 1;
      stack[jstack - 2] = l;
      l = i + 1;
    }
  }
}

void sortAscending(std::span<float> arr) {
  // Otherwise qcksrt fixes which of the possible orders comes out.
  if (!ordersAlikeInEverySort(arr)) {
    qcksrt(arr);
    return;
  }
  std::sort(arr.begin(), arr.end());
}

// x must be ascending and non-empty. Deviations grow outward from med on each side, so the two
// runs starting at lower_bound are merged like sorted lists, ties taken from the left, and the (n
// - 1) / 2 + 1 smallest are drawn. Example: x = 1, 2, 4, 7, 11 with med 4 draws 0, 2, 3, giving 3,
// the median of 3, 2, 0, 3, 7.
float madOfAscending(std::span<const float> x, float med) {
  const std::size_t n = x.size();
  std::size_t right = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), med) - x.begin());
  std::size_t left = right;  // the next deviation below med is x(left - 1)
  const auto deviation = [&](std::size_t i) { return std::fabs(x[i] - med); };
  const auto next = [&] {
    if (left > 0 && (right == n || deviation(left - 1) <= deviation(right))) return deviation(--left);
    return deviation(right++);
  };
  float lower = 0.0f;
  for (std::size_t taken = 0; taken <= (n - 1) / 2; ++taken) lower = next();
  // An even count averages the two middle deviations, the second one drawn here.
  if (n % 2 == 1) return lower;
  return (lower + next()) / 2.0f;
}

float mdian1(std::span<float> x) {
  assert(!x.empty());
  sortAscending(x);
  return medianOfSorted(x);
}

Fourths mfs(std::span<float> x) {
  assert(!x.empty());
  sortAscending(x);
  const int n = static_cast<int>(x.size());
  // m is the depth of the median and d the depth of the fourths: n = 8 gives m = 4, d = 2, lh =
  // (x[2] + x[1]) / 2 and uh = (x[5] + x[6]) / 2; n = 9 gives lh = x[2] and uh = x[6].
  const int m = (n + 1) / 2;
  const int d = m / 2;  // depth of the fourths
  Fourths f;
  f.med = middleOfAscending(x);
  f.lh = (x[d] + x[m - d - 1]) / 2.0f;
  f.uh = (x[n - d - 1] + x[n - m + d]) / 2.0f;
  f.spread = f.uh - f.lh;
  f.xmin = x[0];
  f.xmax = x[n - 1];
  return f;
}

float mfsMedian(std::span<float> x) {
  assert(!x.empty());
  if (!ordersAlikeInEverySort(x)) return mfs(x).med;
  // Otherwise the same median without a full sort; x is only partly reordered by nth_element.
  const std::size_t n = x.size();
  const auto upper = x.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(x.begin(), upper, x.end());
  // The lower middle value of an even count is the largest one below.
  const float lower = n % 2 == 1 ? *upper : *std::max_element(x.begin(), upper);
  return (*upper + lower) / 2.0f;
}

RobustMeansLimits robustMeansLimits(const ProgramProfile& profile) {
  // Batch runs take twice as many values per year.
  return RobustMeansLimits{.maxValuesPerYear = profile.isBatch() ? 6000 : 3000,
                           .maxSeriesLength = profile.limits.maxYears};
}

RobustMeans::RobustMeans(const RobustMeansLimits& limits, Console& console)
    : limits_(limits),
      console_(console),
      yearValues_(static_cast<std::size_t>(limits.maxValuesPerYear)),
      yearWeights_(static_cast<std::size_t>(limits.maxValuesPerYear)),
      deviations_(static_cast<std::size_t>(limits.maxValuesPerYear)),
      standardized_(static_cast<std::size_t>(limits.maxValuesPerYear)),
      seriesDeviations_(static_cast<std::size_t>(limits.maxSeriesLength)) {}

void RobustMeans::stopWithoutValues(const std::string& explanation) {
  if (!explanation.empty()) writeLine(console_, explanation);
  pause(console_, "fatal error in biwgt: n is zero or negative");
  // The run ends abnormally and writes nothing after the pause.
  throw ProgramStop(kExitAbnormal);
}

BiweightResult RobustMeans::biwgt(std::span<float> x, MeanChoice choice, std::span<float> wts) {
  const int n = static_cast<int>(x.size());
  assert(wts.size() == x.size());
  assert(n <= limits_.maxValuesPerYear);
  // Without values the run ends in stopWithoutValues, which always throws.
  if (n == 0) stopWithoutValues({});

  BiweightResult r;
  // Every weight starts at 1, so the early returns and unweighted years report unit weights.
  std::fill(wts.begin(), wts.end(), kUnitWeight);
  if (n == 1) {
    r.mean = x[0];
    r.sd = 0.0f;
    r.ratio = 0.0f;
    return r;
  }

  // Mean and variance are taken in double for both choices: the arithmetic choice returns them,
  // and the robust one keeps the variance for ratio.
  double sum = 0.0;
  for (float v : x) sum += v;
  const double a = sum / n;
  double squares = 0.0;
  for (float v : x) squares += (v - a) * (v - a);
  const double variance = squares / (n - 1);
  if (choice == MeanChoice::kArithmetic) {
    r.mean = static_cast<float>(a);
    r.sd = static_cast<float>(std::sqrt(variance));
    r.ratio = 1.0f;
    return r;
  }

  // Sorts the caller's values in place.
  sortAscending(x);
  const AscendingBiweight b = biweightOfAscending(x, wts);
  r.mean = b.mean;
  r.sd = b.sd;
  // Example: variance 4 and biweight scale 1 give ratio 4; without weights, or with scale 0, the
  // ratio is 1.
  r.ratio = b.weighted && b.scale > 0.0 ? static_cast<float>(variance / (b.scale * b.scale)) : 1.0f;
  r.weighted = b.weighted;
  return r;
}

RobustMeans::AscendingBiweight RobustMeans::biweightOfAscending(std::span<const float> x, std::span<float> wts) {
  const int n = static_cast<int>(x.size());
  const float median = middleOfAscending(x);
  // The values are in order already: their MAD by merging (linear).
  const bool mergeable = std::isfinite(median) && std::none_of(x.begin(), x.end(), [](float v) { return std::isnan(v); });
  const float mad = mergeable ? madOfAscending(x, median) : medianAbsoluteDeviation(x, median, deviations_);
  AscendingBiweight r;
  r.mean = median;
  // Up to kFewValues values, or a MAD below kMadFloor, give the median with a MAD-based spread and
  // leave weighted false.
  if (n <= kFewValues) {
    r.sd = kMadToSpread * mad;
    return r;
  }
  if (mad < kMadFloor) {
    r.sd = mad;
    return r;
  }

  const auto u = std::span<double>(standardized_).first(static_cast<std::size_t>(n));
  const double cutoff = static_cast<double>(kBiwgtTuning) * static_cast<double>(mad);
  double t = median;
  double s = 0.0;
  // Each step takes the scale s from the deviations about the current t, then moves t by the
  // weighted mean deviation z / w.
  for (int k = 0; k < kBiwgtSteps; ++k) {
    double w = 0.0, z = 0.0, num = 0.0, den = 0.0;
    for (int i = 0; i < n; ++i) {
      const double d = x[i] - t;
      u[i] = d / cutoff;
      // Values at or beyond the cutoff enter none of the sums.
      if (std::fabs(u[i]) < 1.0) {
        const double q = 1.0 - u[i] * u[i];
        w += q * q;
        z += d * (q * q);
        num += d * d * (q * q * q * q);
        den += q * (1.0 - 5.0 * (u[i] * u[i]));
      }
    }
    s = n * std::sqrt(num) / (std::sqrt(static_cast<double>(n - 1)) * std::fabs(den));
    t = t + z / w;
  }
  // u comes from the last step's t, before its final move, so the weights lag the returned mean by
  // one step; values outside the cutoff weigh 0.
  for (int i = 0; i < n; ++i) {
    const double q = 1.0 - u[i] * u[i];
    wts[i] = std::fabs(u[i]) < 1.0 ? static_cast<float>(q * q) : 0.0f;
  }
  r.mean = static_cast<float>(t);
  r.sd = static_cast<float>(s);
  r.scale = s;
  r.weighted = true;
  return r;
}

float RobustMeans::xmad(std::span<const float> x, float med) {
  // Uses seriesDeviations_, sized for a series length rather than for a year's values.
  return medianAbsoluteDeviation(x, med, seriesDeviations_);
}

XbiwtResult RobustMeans::xbiwt(std::span<float> x) {
  const int n = static_cast<int>(x.size());
  XbiwtResult r;
  const float med = mdian1(x);
  const float mad = xmad(x, med);
  // Few values or a small MAD return the median and kMadToSpread * mad as both the final and the
  // first-step results.
  if (n <= kFewValues || mad <= kMadFloor) {
    r.loc = r.loc1 = med;
    r.scale = r.scale1 = kMadToSpread * mad;
    return r;
  }
  // Location and scale use separate cutoffs, each a multiple of the MAD, and all arithmetic is in
  // float.
  const float locationCut = kXbiwtLocationTuning * mad;
  const float scaleCut = kXbiwtScaleTuning * mad;
  float t = med;
  float s = 0.0f;
  for (int k = 0; k < kXbiwtSteps; ++k) {
    float w = 0.0f, z = 0.0f, num = 0.0f, den = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float d = x[i] - t;
      const float u = d / locationCut;
      if (std::fabs(u) < 1.0f) {
        const float q = 1.0f - u * u;
        w += q * q;
        z += d * (q * q);
      }
      const float v = d / scaleCut;
      if (std::fabs(v) < 1.0f) {
        const float p = 1.0f - v * v;
        num += d * d * (p * p * p * p);
        den += p * (1.0f - 5.0f * (v * v));
      }
    }
    s = static_cast<float>(n) * std::sqrt(num) / (std::sqrt(static_cast<float>(n - 1)) * std::fabs(den));
    t = t + z / w;
    // loc1 and scale1 keep the results after the first step.
    if (k == 0) {
      r.loc1 = t;
      r.scale1 = s;
    }
  }
  r.loc = t;
  r.scale = s;
  return r;
}

void RobustMeans::robsum(const YearMatrix& x, int nyr, int nser, const RobsumOptions& options,
                         const RobsumOutputs& out) {
  // Too many series ends the run before any year is written.
  if (nser > limits_.maxValuesPerYear) {
    writeLine(console_, "");
    writeLine(console_, " Error in Sbr ROBSUM: Max number of series exceeded");
    writeLine(console_, Line()
                            .at(2)
                            .text("Maximum allowed:")
                            .i(limits_.maxValuesPerYear, 6)
                            .blanks(5)
                            .text("Number sent:")
                            .i(nser, 6)
                            .str());
    writeLine(console_, " *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***");
    throw ProgramStop(kExitAbnormal);
  }
  assert(nyr <= x.rows() && nser <= x.cols());
  // These flags only feed the size assertions below.
  [[maybe_unused]] const bool keepRatio = !out.ratio.empty();
  [[maybe_unused]] const bool keepSummary = !out.weightSummary[0].empty();
  const auto holdsYears = [nyr](std::size_t size) { return size >= static_cast<std::size_t>(nyr); };
  assert(holdsYears(out.mean.size()) && holdsYears(out.sd.size()) && holdsYears(out.count.size()));
  assert(!keepRatio || holdsYears(out.ratio.size()));
  assert(!keepSummary || std::all_of(out.weightSummary.begin(), out.weightSummary.end(),
                                     [&](std::span<float> s) { return holdsYears(s.size()); }));
  (void)holdsYears;

  for (int y = 0; y < nyr; ++y) {
    int count = 0;
    for (int s = 0; s < nser; ++s) {
      const float v = x(y, s);
      // yearValues_ is reused and overwritten for each year; only non-missing values are gathered.
      if (v != kMissingValue) yearValues_[static_cast<std::size_t>(count++)] = v;
    }
    out.count[y] = count;
    if (count == 0) {
      out.mean[y] = kMissingValue;
      // Mended: the old stop named no year; a year no series covers is a
      // gap between the series of the data set.
      const std::string year = options.firstYear
                                   ? fmt::format("year {}", *options.firstYear + y)
                                   : fmt::format("year {} of the span", y + 1);
      // Example: firstYear 1900 and y = 5 name year 1905; without firstYear the 1-based index is
      // named.
      stopWithoutValues(fmt::format(" No series has a value in {}: the data set has a gap between series.", year));
    }
    robsumYear(std::span<float>(yearValues_).first(static_cast<std::size_t>(count)), options.choice,
               out, y);
  }
}

void RobustMeans::robsumYear(std::span<float> values, MeanChoice choice, const RobsumOutputs& out,
                             int y) {
  const int count = static_cast<int>(values.size());
  assert(count > 0);
  out.count[y] = count;
  // yearWeights_ holds this year's weights until summarizeWeights has read them.
  const auto weights = std::span<float>(yearWeights_).first(values.size());
  const BiweightResult r = biwgt(values, choice, weights);
  out.mean[y] = r.mean;
  out.sd[y] = r.sd;
  if (!out.ratio.empty()) out.ratio[y] = r.ratio;
  summarizeWeights(weights, out, y);
}

// For values already in ascending order, biwgt's sort and its mean and variance pass are skipped,
// so there is no ratio to write. A single value is its own mean, with no biweight run.
void RobustMeans::robsumAscendingYear(std::span<const float> ascending, const RobsumOutputs& out, int y) {
  const int count = static_cast<int>(ascending.size());
  assert(count > 0 && out.ratio.empty());
  out.count[y] = count;
  const auto weights = std::span<float>(yearWeights_).first(ascending.size());
  std::fill(weights.begin(), weights.end(), kUnitWeight);
  AscendingBiweight r;
  r.mean = ascending[0];
  if (count > 1) r = biweightOfAscending(ascending, weights);
  out.mean[y] = r.mean;
  out.sd[y] = r.sd;
  summarizeWeights(weights, out, y);
}

void RobustMeans::summarizeWeights(std::span<float> weights, const RobsumOutputs& out, int y) {
  // An empty first summary row means no summary is wanted.
  if (out.weightSummary[0].empty()) return;
  // Years without biweight weights (arithmetic mean, MAD below the
  // floor) weigh every value 1, as the short years do.
  Fourths f;
  f.xmin = f.lh = f.med = f.uh = kUnitWeight;
  // mfs sorts the weights in place; rows 0 to 3 get the minimum, lower fourth, median and upper
  // fourth.
  if (static_cast<int>(weights.size()) > kFewValues) f = mfs(weights);
  out.weightSummary[0][y] = f.xmin;
  out.weightSummary[1][y] = f.lh;
  out.weightSummary[2][y] = f.med;
  out.weightSummary[3][y] = f.uh;
}

void RobustMeans::robsum(const YearMatrix& x, int nyr, int nser, const RobsumOptions& options,
                         Chronology& chronology) {
  // Mean goes into column 0, sd into column 1 and count into the sample depth, with no ratio or
  // weight summary.
  robsum(x, nyr, nser, options,
         RobsumOutputs{.mean = chronology.values.column(0),
                       .sd = chronology.values.column(1),
                       .count = chronology.sampleDepth,
                       .ratio = {},
                       .weightSummary = {}});
}

}  // namespace tolv
