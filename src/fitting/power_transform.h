#pragma once

#include <functional>
#include <span>
#include <vector>

#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/year_matrix.h"

namespace tolv {

// Spread-versus-level power transformation (Tukey 1977, Exploratory Data
// Analysis, ch. 5; Cook & Peters 1997, The Holocene 7: 361-370, for its
// use before residual indices): per series the log absolute first
// differences are regressed on the log values, and the series is raised to
// the power 1 - slope, limited to 0..1 (0 meaning the logarithm), then
// rescaled to the minimum and range it had before.

// Least-squares line y = intercept + slope x over the points, sums in float.
struct Trend2Result {
  float slope = 0.0f;
  float intercept = 0.0f;
};
Trend2Result trend2(std::span<const float> x, std::span<const float> y);

// What the spread-level scatter screen gets: per series g, rows
// 0..count[g]-1 of column g hold the log levels and log spreads with the
// series' fitted line; r, a, b are the correlation and the line
// spread = a + b level of all pairs pooled.
struct SpreadLevelPlotData {
  const YearMatrix* levels = nullptr;
  const YearMatrix* spreads = nullptr;
  std::span<const float> slope;
  std::span<const float> intercept;
  std::span<const int> count;
  int nseries = 0;
  std::span<const float> pooledLevels;
  std::span<const float> pooledSpreads;
  float r = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};

// The screen is injected so this library does not depend on the plots.
using SpreadLevelScreen = std::function<void(const SpreadLevelPlotData&)>;

// slpt1 with its working storage, grown to the largest data set and kept.
class PowerTransform {
 public:
  // `screen` is shown only by the single-file program, on a first run.
  PowerTransform(const ProgramProfile& profile, SpreadLevelScreen screen = {});

  // Transforms series 0..count-1 of `data` in place, each over its length
  // (last - first + 1 of its YearTable row), and returns the mean power.
  // `retry` is the main program's re-run count: the single-file program
  // draws the scatter screen only when it is 0.
  float slpt1(SeriesSet& data, int retry = 0);

  // The power of each series in the last call.
  std::span<const float> powers() const {
    return std::span<const float>(powers_).first(static_cast<std::size_t>(nseries_));
  }

 private:
  // The storage of data's series, the pooled pairs emptied.
  void fitStorage(const SeriesSet& data);
  void transform(std::span<float> x, float power);

  bool showsScreen_;
  SpreadLevelScreen screen_;
  YearMatrix levels_;
  YearMatrix spreads_;
  std::vector<float> slope_;
  std::vector<float> intercept_;
  std::vector<int> count_;
  std::vector<float> powers_;
  int nseries_ = 0;                   // series of the last call
  std::vector<float> pooledLevels_;   // every pair of the data set's series
  std::vector<float> pooledSpreads_;
  std::vector<float> sorted_;         // one series, for its minimum and range
};

}  // namespace tolv
