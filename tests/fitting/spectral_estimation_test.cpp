#include "fitting/spectral_estimation.h"
#include "support/normal_noise.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolv {
namespace {

// Float sums of a few thousand terms: a relative error of a few 1e-6 is
// the rounding of the single-precision steps, not a different method.
constexpr float kFloatRel = 2e-5f;

using Noise = testing::NormalNoise;

FtfreqOptions oneSeries(int n, int m) {
  return FtfreqOptions{.n = n, .lags = m};
}

TEST(Ftfreq, SinusoidPeaksAtItsFrequency) {
  constexpr int kN = 600;
  constexpr int kM = kN / 3;
  constexpr float kCycle = 0.1f;  // cycles per year
  std::vector<float> x(kN);
  for (int t = 0; t < kN; ++t) {
    x[t] = 5.0f + 2.0f * std::sin(2.0f * kSpectrumPi * kCycle * static_cast<float>(t));
  }
  SpectrumStorage storage(kN);
  const FtfreqOutputs out = storage.outputs();
  ASSERT_EQ(ftfreq(x, oneSeries(kN, kM), out), FtfreqCode::kOk);
  const auto peak = std::max_element(out.density.begin(), out.density.begin() + kM + 1) - out.density.begin();
  EXPECT_FLOAT_EQ(out.freq[peak], kCycle);
  // The variance of a sine of amplitude 2 is 2; nearly all of it in the peak.
  EXPECT_NEAR(out.stats[0], 5.0f, 1e-4f);
  EXPECT_NEAR(out.stats[1], 2.0f, 1e-3f);
  EXPECT_GT(out.density[peak], 100.0f * out.density[kM / 2 + 40]);
}

TEST(Ftfreq, WhiteNoiseIsFlatAtVarianceOverPi) {
  constexpr int kN = 6000;
  constexpr int kM = kN / 5;
  Noise noise(20191);
  std::vector<float> x(kN);
  for (float& v : x) v = 10.0f + noise.next();
  SpectrumStorage storage(kN);
  const FtfreqOutputs out = storage.outputs();
  ASSERT_EQ(ftfreq(x, oneSeries(kN, kM), out), FtfreqCode::kOk);
  const float level = out.stats[1] / kSpectrumPi;
  // Four bands of 300 frequencies: each band mean averages about 100
  // nearly independent estimates of relative spread ~0.6, so 15% is
  // several standard errors; a tilted or scaled spectrum fails it.
  constexpr int kBands = 4;
  for (int b = 0; b < kBands; ++b) {
    double sum = 0.0;
    const int width = kM / kBands;
    for (int k = b * width; k < (b + 1) * width; ++k) sum += out.density[k];
    EXPECT_NEAR(sum / width / level, 1.0, 0.15) << "band " << b;
  }
}

TEST(Ftfreq, RefusedOptionsLeaveEverythingUntouched) {
  struct Case {
    const char* name;
    FtfreqOptions options;
    FtfreqCode code;
  } cases[] = {
      {"N = 3", oneSeries(3, 3), FtfreqCode::kBadLengths},
      {"M = N", oneSeries(10, 10), FtfreqCode::kBadLengths},
      {"M = 2", oneSeries(10, 2), FtfreqCode::kBadLengths},
      {"interval 0", FtfreqOptions{.n = 10, .lags = 3, .interval = 0.0f}, FtfreqCode::kBadInterval},
      {"prewhitening 1", FtfreqOptions{.n = 10, .lags = 3, .prewhiten = true, .prewhitening = 1.0f},
       FtfreqCode::kBadInterval},
      {"prewhitened cross spectra",
       FtfreqOptions{.twoSeries = true, .n = 10, .lags = 3, .prewhiten = true, .prewhitening = 0.5f},
       FtfreqCode::kBadLengths},
      // The coefficient is checked before the cross-spectral refusal.
      {"prewhitened cross spectra, coefficient -1",
       FtfreqOptions{.twoSeries = true, .n = 10, .lags = 3, .prewhiten = true, .prewhitening = -1.0f},
       FtfreqCode::kBadInterval},
      {"prewhitened, M = N - 1",
       FtfreqOptions{.n = 10, .lags = 9, .prewhiten = true, .prewhitening = 0.5f},
       FtfreqCode::kBadLengths},
  };
  for (const Case& c : cases) {
    SpectrumStorage storage(20);
    const FtfreqOutputs out = storage.outputs();
    for (auto s : {out.stats, out.acv, out.freq, out.density, out.ccv}) std::fill(s.begin(), s.end(), 7.0f);
    std::vector<float> x(20);
    for (int i = 0; i < 20; ++i) x[i] = static_cast<float>(i * i);
    const std::vector<float> before = x;
    EXPECT_EQ(ftfreq(x, c.options, out), c.code) << c.name;
    EXPECT_EQ(x, before) << c.name;
    for (auto s : {out.stats, out.acv, out.freq, out.density, out.ccv}) {
      EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 7.0f; })) << c.name;
    }
  }
}

TEST(Ftfreq, FourLagsGiveEighthCycleSteps) {
  std::vector<float> x = {1, 3, 2, 5, 4, 6, 2, 1};
  SpectrumStorage storage(8);
  const FtfreqOutputs out = storage.outputs();
  ASSERT_EQ(ftfreq(x, oneSeries(8, 4), out), FtfreqCode::kOk);
  const float expected[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(out.freq[k], expected[k]);
  // x comes back centred on its mean 3.
  const float centred[] = {-2, 0, -1, 2, 1, 3, -1, -2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(x[i], centred[i]);
}

TEST(Ftfreq, UncorrelatedLagsGiveIntervalTimesVarianceOverPi) {
  // Centred already; the two non-zero values lie 9 years apart, beyond
  // every lag 1..5, so all autocovariances vanish.
  std::vector<float> x = {1, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  SpectrumStorage storage(10);
  const FtfreqOutputs out = storage.outputs();
  FtfreqOptions options = oneSeries(10, 5);
  options.interval = 2.0f;
  ASSERT_EQ(ftfreq(x, options, out), FtfreqCode::kOk);
  EXPECT_FLOAT_EQ(out.stats[1], 0.2f);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(out.acv[k], 0.0f);
  for (int k = 0; k <= 5; ++k) EXPECT_NEAR(out.density[k], 2.0f * 0.2f / kSpectrumPi, 1e-7f) << k;
  EXPECT_FLOAT_EQ(out.freq[5], 0.25f);  // Nyquist of a 2-year interval
}

TEST(Ftfreq, AutocovariancesUseDivisorNMinusLag) {
  std::vector<float> x = {1, 2, 3, 4, 5};
  SpectrumStorage storage(5);
  const FtfreqOutputs out = storage.outputs();
  FtfreqOptions options = oneSeries(5, 3);
  options.spectra = false;
  ASSERT_EQ(ftfreq(x, options, out), FtfreqCode::kOk);
  // Deviations -2..2: lag sums 4, -1, -4 over 4, 3, 2 pairs.
  EXPECT_FLOAT_EQ(out.stats[1], 2.0f);
  EXPECT_FLOAT_EQ(out.acv[0], 1.0f);
  EXPECT_FLOAT_EQ(out.acv[1], -1.0f / 3.0f);
  EXPECT_FLOAT_EQ(out.acv[2], -2.0f);
}

TEST(Ftfreq, CrossSpectrumOfASeriesWithItselfIsCoherent) {
  constexpr int kN = 400;
  constexpr int kM = kN / 3;
  Noise noise(7);
  std::vector<float> x(2 * kN);
  float previous = 0.0f;
  for (int t = 0; t < kN; ++t) {
    previous = 0.6f * previous + noise.next();
    x[t] = x[kN + t] = previous;
  }
  SpectrumStorage storage(kN);
  const FtfreqOutputs out = storage.outputs();
  FtfreqOptions options = oneSeries(kN, kM);
  options.twoSeries = true;
  const FtfreqCode code = ftfreq(x, options, out);
  EXPECT_TRUE(code == FtfreqCode::kOk || code == FtfreqCode::kCoherencyClipped);
  for (int k = 0; k <= kM; ++k) {
    const float s = out.density[k];
    EXPECT_NEAR(out.coQuad[k], s, kFloatRel * 10.0f * std::abs(s)) << k;
    EXPECT_NEAR(out.coQuad[kM + 1 + k], 0.0f, 1e-5f) << k;
    EXPECT_NEAR(out.density[kM + 1 + k], s, kFloatRel * std::abs(s)) << k;
    EXPECT_NEAR(out.coherency[k], 1.0f, 1e-4f) << k;
    EXPECT_LE(out.coherency[k], 1.0f);
  }
}

TEST(Ftfreq, CoherencyAboveOneIsClippedAndReported) {
  // Found by search over short integer pairs: the Hamming window is not
  // positive definite, so at frequency 0 the smoothed cross amplitude
  // exceeds the geometric mean of the two smoothed densities.
  std::vector<float> x = {4, 3, 6, 0, 4, 5, /* y: */ 0, 2, 9, 6, 3, 2};
  SpectrumStorage storage(6);
  const FtfreqOutputs out = storage.outputs();
  FtfreqOptions options = oneSeries(6, 3);
  options.twoSeries = true;
  ASSERT_EQ(ftfreq(x, options, out), FtfreqCode::kCoherencyClipped);
  const float raw = out.ampPhase[0] * out.ampPhase[0] / (out.density[0] * out.density[4]);
  EXPECT_GT(raw, 1.2f);
  EXPECT_EQ(out.coherency[0], 1.0f);
  EXPECT_LT(out.coherency[1], 1.0f);
  // Lag-0 cross-covariance of the centred series (means 11/3 and 11/3).
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) sum += static_cast<double>(x[i]) * x[6 + i];
  EXPECT_NEAR(out.ccv[3], sum / 6.0, 1e-5);
}

TEST(Ftauto, PartialAutocorrelationsByDurbinLevinson) {
  std::vector<float> x = {1, 2, 3, 4, 5};
  std::vector<float> acv(2), ac(2), pac(2), work(2);
  FtautoResult r{.acv = acv, .ac = ac, .pac = pac, .work = work};
  ftauto(x, FtautoOptions{.lags = 2, .partialLags = 2, .isw = 7}, r);
  EXPECT_FLOAT_EQ(r.mean, 3.0f);
  EXPECT_FLOAT_EQ(r.variance, 2.0f);
  EXPECT_FLOAT_EQ(acv[0], 0.8f);   // 4/5
  EXPECT_FLOAT_EQ(acv[1], -0.2f);  // -1/5
  EXPECT_FLOAT_EQ(ac[0], 0.4f);
  EXPECT_FLOAT_EQ(ac[1], -0.1f);
  EXPECT_FLOAT_EQ(pac[0], 0.4f);
  EXPECT_FLOAT_EQ(pac[1], (-0.1f - 0.16f) / 0.84f);
}

TEST(Tabit, WritesTabSeparatedColumns) {
  testing::ScratchDir dir("tabit");
  {
    TextOutput out;
    ASSERT_TRUE(out.open("table.txt"));
    // Two rows, one group: frequency, power, density, null, 95% limit.
    const std::vector<float> table = {0.0f, 0.5f, 1.25f, 2.0f, 0.1f, 0.2f, 0.3f, 0.4f, 9.5f, 10.0f};
    tabit(out, table, 2, 1);
  }
  EXPECT_EQ(dir.read("table.txt"),
            " ncnt\t     freq\t power#01\t  dens#01\t  null#01\t95% cl#01\n"
            "    1\t  0.00000\t  1.25000\t  0.10000\t  0.30000\t  9.50000\n"
            "    2\t  0.50000\t  2.00000\t  0.20000\t  0.40000\t 10.00000\n");
}

}  // namespace
}  // namespace tolv
