#pragma once

// Year-aligned index matrices for the chronology-statistics tests: built
// from synthetic series or from the real Tucson ring-width files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "support/tucson_file.h"

namespace tolv::testing {

// Deterministic uniform and normal numbers, the same on every platform.
class TestRandom {
 public:
  explicit TestRandom(std::uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {}
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() {
    const double u = uniform();
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

 private:
  std::uint64_t state_;
};

struct SeriesSpec {
  int first = 0;              // first calendar year
  std::vector<float> values;  // one per year from `first`
};

// An index matrix aligned on the data set's span, with its year table
// (summary row at `count`).
struct IndexSet {
  IndexSet(const BuildLimits& l, const std::vector<SeriesSpec>& series)
      : limits(l), x(l.maxYears, l.maxSeries, kMissingValue), years(l.maxSeries),
        count(static_cast<int>(series.size())) {
    int first = series.front().first;
    int last = first;
    for (const auto& s : series) {
      first = std::min(first, s.first);
      last = std::max(last, s.first + static_cast<int>(s.values.size()) - 1);
    }
    for (int c = 0; c < count; ++c) {
      const SeriesSpec& s = series[static_cast<std::size_t>(c)];
      years[c].first = s.first;
      years[c].last = s.first + static_cast<int>(s.values.size()) - 1;
      years[c].count = static_cast<int>(s.values.size());
      for (std::size_t k = 0; k < s.values.size(); ++k) {
        x(s.first - first + static_cast<int>(k), c) = s.values[k];
      }
    }
    years[count] = {first, last, last - first};
  }

  int first() const { return years[count].first; }
  int nyrs() const { return years[count].last - years[count].first + 1; }
  // Number of series present in year row `row`.
  int depth(int row) const {
    int n = 0;
    const int year = first() + row;
    for (int c = 0; c < count; ++c) n += (years[c].first <= year && year <= years[c].last) ? 1 : 0;
    return n;
  }

  BuildLimits limits;
  YearMatrix x;
  YearTable years;
  int count;
};

// `count` series of `length` years from `first`: a common signal of
// strength `signal` plus independent noise, around 1.
inline std::vector<SeriesSpec> commonSignalSeries(int count, int first, int length, double signal,
                                                  std::uint64_t seed) {
  TestRandom rnd(seed);
  std::vector<double> common(static_cast<std::size_t>(length));
  for (auto& v : common) v = rnd.normal();
  std::vector<SeriesSpec> out(static_cast<std::size_t>(count));
  for (auto& s : out) {
    s.first = first;
    for (int t = 0; t < length; ++t) {
      s.values.push_back(static_cast<float>(1.0 + 0.2 * (signal * common[static_cast<std::size_t>(t)] +
                                                          rnd.normal())));
    }
  }
  return out;
}

// The ring widths (mm) of a Tucson decadal file, one series per
// identifier in file order.
inline std::vector<SeriesSpec> readTucsonWidths(const std::string& path) {
  std::vector<SeriesSpec> out;
  for (auto& s : readTucsonFile(path)) out.push_back({s.firstYear, std::move(s.values)});
  return out;
}

// Ratios of each series to its centred running mean of `half`·2+1 years
// (shorter at the ends): a simple stand-in for detrended indices.
inline std::vector<SeriesSpec> runningMeanRatios(std::vector<SeriesSpec> series, int half) {
  for (auto& s : series) {
    const int n = static_cast<int>(s.values.size());
    std::vector<float> idx(s.values.size());
    for (int t = 0; t < n; ++t) {
      double sum = 0.0;
      int k = 0;
      for (int u = std::max(0, t - half); u <= std::min(n - 1, t + half); ++u, ++k) {
        sum += s.values[static_cast<std::size_t>(u)];
      }
      const double m = sum / k;
      idx[static_cast<std::size_t>(t)] =
          m > 0.0 ? static_cast<float>(s.values[static_cast<std::size_t>(t)] / m) : 1.0f;
    }
    s.values = std::move(idx);
  }
  return series;
}

}  // namespace tolv::testing
