/*
 * Estimates autocovariances and lag-window spectra of one series, or of two series together with
 * their cross spectrum. ftfreq validates options and output sizes, optionally prewhitens each
 * series in place and gets its mean and variance from ftauto. It then centres or detrends the
 * series and calls ftauto again for lagged autocovariances, which it rescales to divisor N-k. With
 * two series it adds cross-covariances; when spectra are requested it cosine-transforms the
 * covariances, Hamming-smooths them, recolours a prewhitened density and derives amplitude, phase,
 * gains and coherency. SpectrumStorage owns vectors sized once and hands ftfreq spans over them.
 */
#include "fitting/spectral_estimation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/fixed_format.h"

namespace tolv {

namespace {

// Weights of the Hamming smoothing over neighbouring frequencies; the end
// weights fold the missing neighbour onto the one present.
constexpr float kHammingCentre = 0.54f;
// The centre weight and the two side weights sum to 1 (0.23 + 0.54 + 0.23), as do the end pairs
// (0.54 + 0.46), so a constant spectrum is left unchanged.
constexpr float kHammingSide = 0.23f;
constexpr float kHammingEnd = 0.46f;

// Throws std::invalid_argument naming the output span that holds fewer than `size` values.
void requireSize(std::span<float> s, std::size_t size, const char* what) {
  if (s.size() < size) {
    throw std::invalid_argument(std::string("ftfreq: output too small: ") + what);
  }
}

// Hamming smoothing of the raw estimates r[0..m], in place.
void hammingSmooth(std::span<float> r, int m) {
  // previous keeps the unsmoothed r[k-1], because r[k-1] has already been overwritten when row k
  // is formed, while r[k+1] is still raw. Needs m >= 1, which ftfreq's M >= 3 ensures.
  float previous = r[0];
  r[0] = kHammingCentre * r[0] + kHammingEnd * r[1];
  for (int k = 1; k < m; ++k) {
    const float current = r[k];
    r[k] = kHammingSide * previous + kHammingCentre * current + kHammingSide * r[k + 1];
    previous = current;
  }
  r[m] = kHammingEnd * previous + kHammingCentre * r[m];
}

// The straight-line trend of the trend-corrected option: slope from the
// means of the first and last thirds, removed about the series' centre so
// that the level (the mean) stays.
void removeThirdsTrend(std::span<float> x) {
  // With n = 10 and third = 3, first and last sum x[0..2] and x[7..9], whose centres 1 and 8 lie 7
  // apart, so slope = (last - first)/3/7. The removed line slope*(i - 4.5) sums to zero over i =
  // 0..9. ftfreq passes at least 3 values, so third is at least 1.
  const int n = static_cast<int>(x.size());
  const int third = n / 3;
  double first = 0.0;
  double last = 0.0;
  for (int i = 0; i < third; ++i) {
    first += static_cast<double>(x[i]);
    last += static_cast<double>(x[n - third + i]);
  }
  // The centres of the two thirds lie n - third positions apart.
  const float slope = static_cast<float>((last - first) / third) / static_cast<float>(n - third);
  const float centre = static_cast<float>(n - 1) / 2.0f;
  for (int i = 0; i < n; ++i) x[i] = x[i] - slope * (static_cast<float>(i) - centre);
}

}  // namespace

// The stages build on one another: autocorrelations read acv and variance, and partial
// autocorrelations read ac and work. A larger isw therefore needs the spans of every smaller
// stage. With an even isw, mean and variance are read from result as given.
void ftauto(std::span<const float> x, const FtautoOptions& options, FtautoResult& result) {
  const int n = static_cast<int>(x.size());
  const int isw = options.isw;
  if (isw % 2 == 1) {
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v);
    result.mean = static_cast<float>(sum / n);
    double squares = 0.0;
    for (float v : x) {
      const float d = v - result.mean;
      squares += static_cast<double>(d) * static_cast<double>(d);
    }
    result.variance = static_cast<float>(squares / n);
  }
  if (isw < 2) return;

  const float mean = result.mean;
  for (int k = 1; k <= options.lags; ++k) {
    double sum = 0.0;
    for (int i = 0; i + k < n; ++i) {
      sum += static_cast<double>(x[i] - mean) * static_cast<double>(x[i + k] - mean);
    }
    // Divisor n for every lag; ftfreq later rescales its values to n - k.
    result.acv[k - 1] = static_cast<float>(sum / n);
  }
  if (isw < 4) return;

  for (int k = 1; k <= options.lags; ++k) result.ac[k - 1] = result.acv[k - 1] / result.variance;
  if (isw < 6) return;

  // Durbin-Levinson recursion (Box & Jenkins 1976, appendix A3.2): work
  // holds the coefficients phi(k-1, 1..k-1) of the previous order.
  const int l = options.partialLags;
  std::span<const float> ac = result.ac;
  std::span<float> phi = result.work;
  // k = 1 gives phi11 = r1, and k = 2 gives (r2 - r1 r1)/(1 - r1 r1). The numerator and
  // denominator sums use the previous order's coefficients, which are still in phi.
  for (int k = 1; k <= l; ++k) {
    double numerator = static_cast<double>(ac[k - 1]);
    double denominator = 1.0;
    for (int j = 1; j < k; ++j) {
      numerator -= static_cast<double>(phi[j - 1]) * static_cast<double>(ac[k - 1 - j]);
      denominator -= static_cast<double>(phi[j - 1]) * static_cast<double>(ac[j - 1]);
    }
    const float phikk = static_cast<float>(numerator / denominator);
    // phi(k,j) = phi(k-1,j) - phikk phi(k-1,k-j), updated in place from both ends at once. a and b
    // are read before either is written, and the middle entry (j == jj) is written once.
    for (int j = 1, jj = k - 1; j <= jj; ++j, --jj) {
      const float a = phi[j - 1];
      const float b = phi[jj - 1];
      phi[j - 1] = a - phikk * b;
      if (jj != j) phi[jj - 1] = b - phikk * a;
    }
    phi[k - 1] = phikk;
    result.pac[k - 1] = phikk;
  }
}

FtfreqCode ftfreq(std::span<float> x, const FtfreqOptions& options, const FtfreqOutputs& out) {
  const int n = options.n;
  const int m = options.lags;
  // Refusals return before x or any output is touched; the size checks below throw instead.
  if (n < 4 || m < 3 || m > n - 1) return FtfreqCode::kBadLengths;
  if (!(options.interval > 0.0f)) return FtfreqCode::kBadInterval;
  if (options.prewhiten) {
    if (!(options.prewhitening > -1.0f && options.prewhitening < 1.0f)) {
      return FtfreqCode::kBadInterval;
    }
    // Prewhitened cross spectra are refused, so only series x can ever need recolouring below.
    if (options.twoSeries && options.spectra) return FtfreqCode::kBadLengths;
    // Mended: M = N-1 on the N-1 filtered values gave lag M no product (0/0): refused.
    if (m > n - 2) return FtfreqCode::kBadLengths;
  }

  const int series = options.twoSeries ? 2 : 1;
  const std::size_t rows = static_cast<std::size_t>(m) + 1;
  if (x.size() < static_cast<std::size_t>(series) * static_cast<std::size_t>(n)) {
    throw std::invalid_argument("ftfreq: fewer values than N");
  }
  requireSize(out.stats, 2 * static_cast<std::size_t>(series), "stats");
  requireSize(out.acv, static_cast<std::size_t>(series) * static_cast<std::size_t>(m), "acv");
  if (options.twoSeries) requireSize(out.ccv, 2 * static_cast<std::size_t>(m) + 1, "ccv");
  if (options.spectra) {
    requireSize(out.freq, rows, "freq");
    requireSize(out.density, static_cast<std::size_t>(series) * rows, "density");
    if (options.twoSeries) {
      requireSize(out.coQuad, 2 * rows, "coQuad");
      requireSize(out.ampPhase, 2 * rows, "ampPhase");
      requireSize(out.gains, 2 * rows, "gains");
      requireSize(out.coherency, rows, "coherency");
    }
  }

  // Values per series after the optional prewhitening filter.
  const int nv = options.prewhiten ? n - 1 : n;
  for (int s = 0; s < series; ++s) {
    std::span<float> xs = x.subspan(static_cast<std::size_t>(s) * static_cast<std::size_t>(n),
                                    static_cast<std::size_t>(n));
    if (options.prewhiten) {
      // Works forward in place: xs[i] is read before it is overwritten and xs[i+1] is still raw,
      // so value i becomes x(i+1) - c x(i). xs[n-1] keeps its value but lies outside values.
      for (int i = 0; i + 1 < n; ++i) xs[i] = xs[i + 1] - options.prewhitening * xs[i];
    }
    std::span<float> values = xs.first(static_cast<std::size_t>(nv));

    FtautoResult moments;
    // Only mean and variance (isw 1), so no lag spans are needed.
    ftauto(values, FtautoOptions{.lags = 0, .partialLags = 0, .isw = 1}, moments);
    float variance = moments.variance;
    // Detrended values keep their level, so the stored variance is their mean square without the
    // mean subtracted. Otherwise it is ftauto's variance about the mean, and the values are
    // centred.
    if (options.trendCorrected) {
      removeThirdsTrend(values);
      double squares = 0.0;
      for (float v : values) squares += static_cast<double>(v) * static_cast<double>(v);
      variance = static_cast<float>(squares / nv);
    } else {
      for (float& v : values) v = v - moments.mean;
    }
    out.stats[2 * s] = moments.mean;
    out.stats[2 * s + 1] = variance;

    std::span<float> acv = out.acv.subspan(static_cast<std::size_t>(s) * static_cast<std::size_t>(m),
                                           static_cast<std::size_t>(m));
    // Mean 0 with an even isw: the values are already centred or detrended, so products are taken
    // as they stand and only acv is written.
    FtautoResult lagged{.mean = 0.0f, .variance = variance, .acv = acv, .ac = {}, .pac = {}, .work = {}};
    ftauto(values, FtautoOptions{.lags = m, .partialLags = 0, .isw = 2}, lagged);
    for (int k = 1; k <= m; ++k) {
      // Changes the divisor from nv to nv - k: nv = 50 and k = 5 scale by 50/45.
      acv[k - 1] = acv[k - 1] * (static_cast<float>(nv) / static_cast<float>(nv - k));
    }
  }

  std::span<const float> xv = x.first(static_cast<std::size_t>(nv));
  std::span<const float> yv;
  if (options.twoSeries) {
    yv = x.subspan(static_cast<std::size_t>(n), static_cast<std::size_t>(nv));
    // Non-negative k pairs x(i) with y(i+k), and negative k pairs x(i+|k|) with y(i). Each sum is
    // divided by nv - |k| and stored at ccv[M+k], so ccv[M] holds lag 0.
    for (int k = -m; k <= m; ++k) {
      const int lag = k < 0 ? -k : k;
      double sum = 0.0;
      for (int i = 0; i + lag < nv; ++i) {
        sum += k >= 0 ? static_cast<double>(xv[i]) * static_cast<double>(yv[i + lag])
                      : static_cast<double>(xv[i + lag]) * static_cast<double>(yv[i]);
      }
      out.ccv[m + k] = static_cast<float>(sum / (nv - lag));
    }
  }
  if (!options.spectra) return FtfreqCode::kOk;

  for (int k = 0; k <= m; ++k) {
    // M = 10 and interval 1 give 0, 0.05, ..., 0.5.
    out.freq[k] = static_cast<float>(k) / (2.0f * static_cast<float>(m) * options.interval);
  }

  // Raw estimates R(k) = (2 interval / pi) [c0/2 + sum_{j<M} c(j) cos(pi j k / M)
  // + c(M)/2 cos(pi k)], the cosine transform of the truncated autocovariances.
  const float scale = 2.0f * options.interval / kSpectrumPi;
  const float fm = static_cast<float>(m);
  std::span<float> specX = out.density.first(rows);
  std::span<float> specY = options.twoSeries ? out.density.subspan(rows, rows) : std::span<float>{};
  std::span<float> co = options.twoSeries ? out.coQuad.first(rows) : std::span<float>{};
  std::span<float> quad = options.twoSeries ? out.coQuad.subspan(rows, rows) : std::span<float>{};
  for (int k = 0; k <= m; ++k) {
    const float fk = static_cast<float>(k);
    const float endCos = std::cos(kSpectrumPi * fk);
    for (int s = 0; s < series; ++s) {
      std::span<const float> acv = out.acv.subspan(static_cast<std::size_t>(s) * static_cast<std::size_t>(m));
      // c0 is the series' stored variance, halved as the first term; acv[j-1] is lag j of this
      // series. Lag M is halved and multiplied by cos(pi k) = ±1.
      double sum = static_cast<double>(out.stats[2 * s + 1] / 2.0f);
      for (int j = 1; j < m; ++j) {
        const float c = std::cos(kSpectrumPi * static_cast<float>(j) * fk / fm);
        sum += static_cast<double>(acv[j - 1]) * static_cast<double>(c);
      }
      sum += static_cast<double>(acv[m - 1] / 2.0f) * static_cast<double>(endCos);
      (s == 0 ? specX : specY)[k] = scale * static_cast<float>(sum);
    }
    if (options.twoSeries) {
      // Even and odd parts of the cross-covariances give the co- and the
      // quadrature spectrum (Jenkins & Watts 1968, sec. 8.4).
      const float endSin = std::sin(kSpectrumPi * fk);
      // Lag 0 enters the co-spectrum halved and adds nothing to the odd part; lag M is halved in
      // both sums, like the autocovariance end term.
      double cosSum = static_cast<double>(out.ccv[m] / 2.0f);
      double sinSum = 0.0;
      for (int j = 1; j <= m; ++j) {
        const float even = (out.ccv[m + j] + out.ccv[m - j]) / 2.0f;
        const float odd = (out.ccv[m + j] - out.ccv[m - j]) / 2.0f;
        if (j < m) {
          const float arg = kSpectrumPi * static_cast<float>(j) * fk / fm;
          cosSum += static_cast<double>(even) * static_cast<double>(std::cos(arg));
          sinSum += static_cast<double>(odd) * static_cast<double>(std::sin(arg));
        } else {
          cosSum += static_cast<double>(even / 2.0f) * static_cast<double>(endCos);
          sinSum += static_cast<double>(odd / 2.0f) * static_cast<double>(endSin);
        }
      }
      co[k] = scale * static_cast<float>(cosSum);
      quad[k] = scale * static_cast<float>(sinSum);
    }
  }

  hammingSmooth(specX, m);
  if (options.prewhiten) {
    // Recolouring: divide by the squared gain of the filter 1 - c B.
    const float c = options.prewhitening;
    for (int k = 0; k <= m; ++k) {
      // The squared gain at omega = pi k / M. With c = 0.5 at k = 0 it is 1 - 1 + 0.25 = 0.25, so
      // the density is multiplied by 4.
      const float gain = 1.0f - 2.0f * c * std::cos(kSpectrumPi * static_cast<float>(k) / fm) + c * c;
      specX[k] = specX[k] / gain;
    }
  }
  if (!options.twoSeries) return FtfreqCode::kOk;

  hammingSmooth(specY, m);
  hammingSmooth(co, m);
  hammingSmooth(quad, m);
  FtfreqCode code = FtfreqCode::kOk;
  for (int k = 0; k <= m; ++k) {
    const float amplitude = std::sqrt(co[k] * co[k] + quad[k] * quad[k]);
    out.ampPhase[k] = amplitude;
    // The phase is atan2(quad, co), in radians between -pi and pi.
    out.ampPhase[rows + k] = std::atan2(quad[k], co[k]);
    // A smoothed density at or below zero (the Hamming window is not
    // positive definite) leaves gain and coherency without meaning: 0.
    out.gains[k] = specX[k] > 0.0f ? amplitude / specX[k] : 0.0f;
    out.gains[rows + k] = specY[k] > 0.0f ? amplitude / specY[k] : 0.0f;
    float coherency = 0.0f;
    if (specX[k] > 0.0f && specY[k] > 0.0f) coherency = amplitude * amplitude / (specX[k] * specY[k]);
    // Clipping still fills every output; only the return code shows that it happened.
    if (coherency > 1.0f) {
      coherency = 1.0f;
      code = FtfreqCode::kCoherencyClipped;
    }
    out.coherency[k] = coherency;
  }
  return code;
}

// The sizes allow N <= maxValues and M <= N - 1: stats for two series, acv of 2 maxValues, and M+1
// rows per frequency output for each series.
SpectrumStorage::SpectrumStorage(int maxValues) {
  const std::size_t n = static_cast<std::size_t>(maxValues);
  stats_.assign(4, 0.0f);
  acv_.assign(2 * n, 0.0f);
  freq_.assign(n + 1, 0.0f);
  spec_.assign(2 * (n + 1), 0.0f);
  ccv_.assign(2 * n + 1, 0.0f);
  coQuad_.assign(2 * (n + 1), 0.0f);
  ampPhase_.assign(2 * (n + 1), 0.0f);
  gains_.assign(2 * (n + 1), 0.0f);
  coherency_.assign(n + 1, 0.0f);
}

// Spans over the member vectors; they are valid while this storage lives, and ftfreq writes
// through them.
FtfreqOutputs SpectrumStorage::outputs() {
  return FtfreqOutputs{.stats = stats_, .acv = acv_, .freq = freq_, .density = spec_, .ccv = ccv_,
                       .coQuad = coQuad_, .ampPhase = ampPhase_, .gains = gains_,
                       .coherency = coherency_};
}

// Group numbers below 10 get a leading zero, so groups 1 and 12 read 01 and 12. Value (r, c) is
// table[c*rows + r]: with rows = 5 and groups = 1, the five columns start at indices 0, 5, 10, 15
// and 20.
void tabit(TextOutput& out, std::span<const float> table, int rows, int groups) {
  std::string line = " ncnt\t     freq";
  for (int g = 1; g <= groups; ++g) {
    const std::string number = (g < 10 ? "0" : "") + std::to_string(g);
    for (const char* head : {" power#", "  dens#", "  null#", "95% cl#"}) {
      line += '\t';
      line += head;
      line += number;
    }
  }
  out.writeLine(line);
  const int columns = 1 + 4 * groups;
  for (int r = 0; r < rows; ++r) {
    line = formatI(r + 1, 5);
    for (int c = 0; c < columns; ++c) {
      line += '\t';
      line += formatF(table[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(r)],
                      9, 5);
    }
    out.writeLine(line);
  }
}

}  // namespace tolv
