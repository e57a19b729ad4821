#pragma once

#include <array>
#include <span>
#include <vector>

namespace tolv {

// Friedman's variable-span super smoother:
//   J. H. Friedman (1984), "A variable span smoother", Technical Report
//   No. 5, Laboratory for Computational Statistics, Stanford University.
// The routines follow the published algorithm step for step: values and
// scratch are 32-bit, the running sums of `smooth` are 64-bit.

// The three spans tried by cross-validation, as fractions of the series
// length (the shared block "spans"): small, middle, large.
inline constexpr std::array<float, 3> kSupsmuSpans{0.05f, 0.2f, 0.5f};
// The shared block "consts".
inline constexpr float kSupsmuBig = 1.0e20f;  // start value of the minimum search
inline constexpr float kSupsmuSml = 1.0e-7f;  // floor of the residual ratio in the bass enhancement
inline constexpr float kSupsmuEps = 1.0e-3f;  // relative tolerance of the abscissa scale

// iper codes.
inline constexpr int kNonPeriodic = 1;
inline constexpr int kPeriodic = 2;  // abscissa on [0, 1]

// The callers' span rule: cross-validated span, but a fixed 0.3 for a
// series with fewer than 40 values (the cross-validation is too noisy there).
inline constexpr float kShortSeriesSpan = 0.3f;
inline constexpr int kShortSeriesCount = 40;
float supsmuSpanFor(int valueCount);

struct SmoothOptions {
  float span = kSupsmuSpans[1];  // fraction of the series length in the window
  // 1 non-periodic, 2 periodic on [0, 1]; the sign asks for the
  // cross-validated residuals (> 0) or not (<= 0).
  int iper = kNonPeriodic;
  float vsmlsq = 0.0f;  // variance floor of the abscissa in a window
};

// Running weighted least-squares line over a symmetric window of
// 2*ibw+1 points (ibw = int(0.5*span*n + 0.5), at least 2). With iper > 0
// `acvr` receives the absolute cross-validated residuals (it may be empty
// otherwise). Returns true when the series is shorter than one window:
// the window is then the whole series (no wrap-around) and every point
// gets the least-squares line through all points.
bool smooth(std::span<const float> x, std::span<const float> y, std::span<const float> w,
            const SmoothOptions& options, std::span<float> smo, std::span<float> acvr);

struct SupsmuOptions {
  int iper = kNonPeriodic;  // 1 non-periodic, 2 periodic on [0, 1]; other codes count as 1
  float span = 0.0f;        // <= 0: chosen by cross-validation; > 0: fixed span
  float alpha = 0.0f;       // bass control, effective for 0 < alpha <= 10 (towards the large span)
};

enum class SupsmuPath {
  kNoPoints,        // n = 0: nothing to smooth
  kWeightedMean,    // x(n) <= x(1): the weighted mean at every point
  kFixedSpan,       // one running-line smooth of the given span
  kCrossValidated,  // variable span
};

struct SupsmuResult {
  SupsmuPath path = SupsmuPath::kNoPoints;
  // The series was shorter than a window (always so for n < 5): the
  // running lines covered the whole series, so the smooth is the weighted
  // least-squares line through all points.
  bool wholeSeriesWindow = false;
};

// The smoother with its scratch (n rows by 7 columns) and the callers'
// abscissa 1..n and unit weights, grown to the longest series smoothed
// (at most `capacity` points) and kept.
class SuperSmoother {
 public:
  explicit SuperSmoother(int capacity);

  int capacity() const { return capacity_; }

  // Working storage for series of n <= capacity() points: it grows to the
  // longest series smoothed and is kept.
  void reserve(int n);

  // x ascending; x, y, w and smo of the same length n <= capacity().
  SupsmuResult supsmu(std::span<const float> x, std::span<const float> y, std::span<const float> w,
                      const SupsmuOptions& options, std::span<float> smo);

  // The callers' setting: abscissa 1, 2, ..., n, weights 1, non-periodic.
  SupsmuResult smoothSeries(std::span<const float> y, float span, float alpha, std::span<float> smo);

  // The span chosen at each point by the last cross-validated call, after
  // the bass enhancement and before it is smoothed.
  std::span<const float> chosenSpans() const;

 private:
  std::span<float> column(int c, int n);

  int capacity_;
  int room_ = 0;  // rows of sc_
  int lastN_ = 0;
  std::vector<float> sc_;  // room_ rows by 7 columns, column by column
  std::vector<float> abscissa_;
  std::vector<float> unitWeights_;
};

}  // namespace tolv
