#pragma once

#include <span>
#include <vector>

#include "common/text_file.h"

namespace tolv {

// Lag-window (Blackman-Tukey) spectral estimation: autocovariances up to M
// lags, their cosine transform, Hamming smoothing over neighbouring
// frequencies (Blackman & Tukey 1958, The Measurement of Power Spectra;
// Jenkins & Watts 1968, Spectral Analysis and its Applications, ch. 6-9).
// Sums accumulate in double; series, cosines and results are float.

// Single-precision pi, the constant the estimates are scaled with.
inline constexpr float kSpectrumPi = 3.1415927f;

// ---- ftauto: mean, variance, autocovariances, (partial) autocorrelations

struct FtautoOptions {
  int lags = 0;         // k: autocovariances of lags 1..k
  int partialLags = 0;  // l: partial autocorrelations of lags 1..l (l <= k)
  // Odd: mean and variance are computed (else `mean` and `variance` are
  // taken as given); >= 2 autocovariances; >= 4 autocorrelations;
  // >= 6 partial autocorrelations.
  int isw = 1;
};

// In/out storage of ftauto; spans are read only for the parts `isw` asks for.
struct FtautoResult {
  float mean = 0.0f;      // in for even isw, else out
  float variance = 0.0f;  // divisor n; in for even isw, else out
  std::span<float> acv;   // [k-1]: autocovariance at lag k, divisor n
  std::span<float> ac;    // [k-1]: acv / variance
  std::span<float> pac;   // [k-1]: partial autocorrelation at lag k
  std::span<float> work;  // partialLags values of scratch
};

void ftauto(std::span<const float> x, const FtautoOptions& options, FtautoResult& result);

// ---- ftfreq: spectral density by the lag-window method

// specopt(1..6) and xm(1..2) of the estimator.
struct FtfreqOptions {
  bool twoSeries = false;       // x holds two series of n values, one after the other
  int n = 0;                    // N: values per series
  bool spectra = true;          // false: only mean, variance and (cross-)covariances
  int lags = 0;                 // M: lags, also the number of frequency steps
  bool prewhiten = false;       // filter x(i+1) - prewhitening*x(i) first
  bool trendCorrected = false;  // keep the mean, remove a straight-line trend instead
  float interval = 1.0f;        // sampling interval (years for chronologies)
  float prewhitening = 0.0f;    // prewhitening coefficient, -1 < c < 1
};

enum class FtfreqCode {
  kOk = 0,
  kCoherencyClipped = 68,  // a squared coherency above 1 was set to 1
  kBadLengths = 129,       // N < 4, M outside 3..N-1, or prewhitened cross spectra
  kBadInterval = 130,      // interval <= 0 or prewhitening coefficient outside (-1, 1)
};

// Caller-owned output storage; sizes for N values and M lags. Outputs are
// left untouched when the options are refused (129, 130).
struct FtfreqOutputs {
  std::span<float> stats;  // mean, variance (divisor N); two series: then mean, variance of y
  std::span<float> acv;    // [k-1]: autocovariance at lag k, divisor N-k; two series: then y's
  std::span<float> freq;   // [k]: k/(2 M interval), k = 0..M
  std::span<float> density;   // [k]: smoothed density; two series: then y's (2(M+1))
  // Cross-spectral mode only:
  std::span<float> ccv;        // [M+k]: cross-covariance sum x(i) y(i+k) / (N-|k|), k = -M..M
  std::span<float> coQuad;     // [k]: co-spectrum, then [M+1+k]: quadrature spectrum
  std::span<float> ampPhase;   // [k]: cross amplitude, then [M+1+k]: phase (radians)
  std::span<float> gains;      // [k]: gain of y on x (amp/density x), then of x on y
  std::span<float> coherency;  // [k]: squared coherency, at most 1
};

// Estimates the spectral density of x(0..N-1) (two series: of x(0..N-1)
// and x(N..2N-1) with their cross spectrum). x is centred in place (or
// detrended, or prewhitened and centred).
FtfreqCode ftfreq(std::span<float> x, const FtfreqOptions& options, const FtfreqOutputs& out);

// Output storage of ftfreq sized once for series of up to maxValues values.
class SpectrumStorage {
 public:
  explicit SpectrumStorage(int maxValues);
  FtfreqOutputs outputs();

 private:
  std::vector<float> stats_, acv_, freq_, spec_, ccv_, coQuad_, ampPhase_, gains_, coherency_;
};

// ---- tabit: TAB-separated spectra table

// Writes a header " ncnt", "     freq" and per group g (two digits) " power#g",
// "  dens#g", "  null#g", "95% cl#g", then per row a running count (I5)
// and the row's values (F9.5), all separated by TABs. `table` is stored
// column by column, `rows` rows of 1 + 4*groups columns: frequency, then
// per group power, density, null continuum and 95% confidence limit.
void tabit(TextOutput& out, std::span<const float> table, int rows, int groups);

}  // namespace tolv
