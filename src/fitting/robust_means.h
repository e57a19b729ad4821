#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/year_matrix.h"

namespace tolv {

// Tukey biweight location and scale: F. Mosteller and J. W. Tukey (1977),
// "Data Analysis and Regression", ch. 10; the scale is the biweight
// midvariance of D. C. Hoaglin, F. Mosteller and J. W. Tukey (1983),
// "Understanding Robust and Exploratory Data Analysis".

// `biwgt`: one tuning constant (in units of the MAD) for location and scale,
// one step from the median and three further iterations, 64-bit sums.
inline constexpr float kBiwgtTuning = 7.5f;
inline constexpr int kBiwgtSteps = 4;
// `xbiwt`: separate constants, one step and ten iterations, 32-bit.
inline constexpr float kXbiwtLocationTuning = 6.0f;
inline constexpr float kXbiwtScaleTuning = 9.0f;
inline constexpr int kXbiwtSteps = 11;
// MAD below (biwgt) or at most (xbiwt) this: no spread to weight by.
inline constexpr float kMadFloor = 1.0e-4f;
// At most this many values: median and 1.5 MAD instead of the iterations.
inline constexpr int kFewValues = 5;
// Spread of a short sample: 1.5 MAD.
inline constexpr float kMadToSpread = 1.5f;

// Tukey's fourths (integer division throughout, as in his "Exploratory
// Data Analysis", 1977).
struct Fourths {
  float med = 0.0f;
  float uh = 0.0f;      // upper fourth
  float lh = 0.0f;      // lower fourth
  float spread = 0.0f;  // uh - lh
  float xmin = 0.0f;
  float xmax = 0.0f;
};

// Sorts x (n >= 1) in place and returns its median, fourths and extremes.
Fourths mfs(std::span<float> x);

// Sorts x (n >= 1) in place and returns its median.
float mdian1(std::span<float> x);

// mfs(x).med, the half sum of the two middle values (of the middle value
// twice for an odd count), found by selection in linear time instead of a
// sort; x (n >= 1) is left reordered.
float mfsMedian(std::span<float> x);

// Median of |x(i) - med| of an ascending x (n >= 1, no NaN, med finite):
// the number xmad gives, without sorting the deviations. Rounding keeps
// x(i) - med in the order of x(i), so the deviations fall towards med and
// rise after it: two ascending runs, merged up to the middle.
float madOfAscending(std::span<const float> x, float med);

// Quicksort with an explicit stack and a pseudo-random pivot
// (Press et al., "Numerical Recipes", 1st ed., routine qcksrt);
// partitions below 8 elements are finished by straight insertion. The
// order of equal keys is not preserved.
void qcksrt(std::span<float> arr);

// Sorts arr into ascending order in place: the very array qcksrt leaves,
// in a fraction of its time (the standard library's introsort, without
// qcksrt's library call per partition). Any two sorts leave the same
// ascending array as long as every two values are ordered and equal
// values are equal bit for bit; a NaN or a negative zero (equal to a
// positive one) breaks that, and an array holding one is left to qcksrt.
void sortAscending(std::span<float> arr);

// Whether any sort puts this value where qcksrt does: neither a NaN
// (unordered) nor a negative zero (equal to a positive one, other bits).
inline bool sortsAlikeEverywhere(float v) { return !(std::isnan(v) || (v == 0.0f && std::signbit(v))); }

// The pivot of a partition of `length` elements lies this many places
// after its first element; advances the sequence fx (0 at the start of
// every sort).
int qcksrtPivotOffset(int length, float& fx);

struct BiweightResult {
  float mean = 0.0f;
  float sd = 0.0f;
  float ratio = 0.0f;  // arithmetic variance / squared biweight scale
  // False where no biweight weights exist (arithmetic mean, n <= 5, MAD
  // below the floor): every value then carries weight 1.
  bool weighted = false;
};

struct XbiwtResult {
  float loc = 0.0f;     // after all steps
  float scale = 0.0f;
  float loc1 = 0.0f;    // after the first step
  float scale1 = 0.0f;
};

// Series counts and lengths the robust means accept; fixed per program.
struct RobustMeansLimits {
  int maxValuesPerYear = 6000;  // series accepted by robsum (more stop the program)
  int maxSeriesLength = 6000;   // longest chronology given to xbiwt and xmad
};
RobustMeansLimits robustMeansLimits(const ProgramProfile& profile);

struct RobsumOptions {
  MeanChoice choice = MeanChoice::kBiweight;  // the engine passes kArithmetic for lengths and ages
  // Calendar year of row 0, named in the message about a year without data;
  // without it the year is given as its place in the span.
  std::optional<int> firstYear = std::nullopt;
};

// Per-year outputs of robsum, row y = year y of the span (at least nyr long).
struct RobsumOutputs {
  std::span<float> mean;
  std::span<float> sd;
  std::span<int> count;  // values present: the sample depth
  std::span<float> ratio;  // optional (empty: not kept); no caller reads it
  // Optional: minimum, lower fourth, median and upper fourth of each year's
  // biweight weights (1.0 each where the year has no biweight weights).
  std::array<std::span<float>, 4> weightSummary;
};

// The robust means with their private working storage, sized once.
// The console carries the stop texts of the two fatal cases.
class RobustMeans {
 public:
  RobustMeans(const RobustMeansLimits& limits, Console& console);

  // Year-by-year mean of the values of x(0..nyr-1, 0..nser-1) that are not
  // kMissingValue; x is not changed. A year without values stops the
  // program (ProgramStop after a pause), as does nser above the limit.
  void robsum(const YearMatrix& x, int nyr, int nser, const RobsumOptions& options,
              const RobsumOutputs& out);
  // The same into a chronology: value, spread and sample depth.
  void robsum(const YearMatrix& x, int nyr, int nser, const RobsumOptions& options,
              Chronology& chronology);

  // robsum's work for year row y, given that year's gathered values (in
  // series order; sorted in place unless the mean is arithmetic): mean,
  // spread and count, and the ratio and weight summary where kept.
  // values must not be empty. Callers that gather the years themselves
  // (in parallel, one object per thread) use it.
  void robsumYear(std::span<float> values, MeanChoice choice, const RobsumOutputs& out, int y);

  // The same for a biweight year whose values are in ascending order
  // already, as sortAscending leaves them (so without NaN and negative
  // zero), when the ratio is not kept (out.ratio empty): the biweight steps
  // only, with the same results.
  void robsumAscendingYear(std::span<const float> ascending, const RobsumOutputs& out, int y);

  // One year's estimate. x is sorted in place unless choice is arithmetic;
  // wts (same length) receives the weight of each value in that order.
  // n = 0 stops the program after a pause.
  BiweightResult biwgt(std::span<float> x, MeanChoice choice, std::span<float> wts);

  // Biweight location and midvariance scale of x in 32-bit arithmetic;
  // x is sorted in place.
  XbiwtResult xbiwt(std::span<float> x);

  // Median of |x(i) - med|; x is not changed.
  float xmad(std::span<const float> x, float med);

 private:
  [[noreturn]] void stopWithoutValues(const std::string& where);

  // The biweight of n >= 2 ascending values from their median: mean,
  // spread and (when the steps ran) the weights and the scale S(4).
  struct AscendingBiweight {
    float mean = 0.0f;
    float sd = 0.0f;
    double scale = 0.0;
    bool weighted = false;
  };
  AscendingBiweight biweightOfAscending(std::span<const float> x, std::span<float> wts);
  void summarizeWeights(std::span<float> weights, const RobsumOutputs& out, int y);

  RobustMeansLimits limits_;
  Console& console_;
  std::vector<float> yearValues_;  // one year's values
  std::vector<float> yearWeights_;
  std::vector<float> deviations_;   // biwgt's |x - M|
  std::vector<double> standardized_;  // biwgt's u = (x - T) / (c MAD)
  std::vector<float> seriesDeviations_;  // xmad's |x - med|
};

}  // namespace tolv
