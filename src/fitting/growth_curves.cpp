#include "fitting/growth_curves.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "common/fixed_format.h"
#include "common/working_storage.h"

namespace tolv {

namespace {

// Search constants of the negative exponential.
constexpr double kNegExpFirstStep = 0.0005;     // step of b, per ring
constexpr double kNegExpConvergedStep = 5e-7;   // converged once a halved step is this small
constexpr double kNegExpStartFloor = 1e-8;      // start b when the ends do not fall
constexpr double kNegExpMaxExponent = 112.8;    // |b| t beyond this gives up
constexpr double kNegExpSumHigh = 1e15;         // sums of e outside [1e-15, 1e15] give up
constexpr double kNegExpSumLow = 1e-15;
constexpr double kNegExpMaxAsymptote = 9999.0;  // a larger k is not a growth curve: b := 0
constexpr int kNegExpEndMeanCount = 10;         // values averaged at each end for the start b

// curvefits' acceptance of an exponential and of a falling line.
constexpr float kMinAcceptedDecay = 1e-6f;      // b and k at most this (b) or below (k) fail
constexpr float kMaxFallbackSlope = 1e-6f;      // code 2: a steeper rise becomes the mean

struct NegExpTrial {
  double a = 0.0;
  double k = 0.0;
  double sse = 0.0;
};

// Least-squares a and k of x on e = exp(-beta t) for one trial beta; e is
// stored in `store` as 32-bit values and used as stored. False when an
// exponent or a sum leaves the range the fit accepts.
bool evaluateTrial(std::span<const float> x, std::span<float> store, double beta,
                   NegExpTrial& trial) {
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + 1);
    if (std::fabs(beta) * t > kNegExpMaxExponent) return false;
    const double e = std::exp(-beta * t);
    // Beyond the float range the stored value is infinite; the sum test
    // below then gives the fit up.
    store[i] = e > static_cast<double>(std::numeric_limits<float>::max())
                   ? std::numeric_limits<float>::infinity()
                   : static_cast<float>(e);
  }
  double se = 0.0, see = 0.0, sy = 0.0, sey = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = static_cast<double>(store[i]);
    const double v = static_cast<double>(x[i]);
    se += e;
    see += e * e;
    sy += v;
    sey += e * v;
  }
  if (se > kNegExpSumHigh || see > kNegExpSumHigh || se < kNegExpSumLow || see < kNegExpSumLow) {
    return false;
  }
  const double count = static_cast<double>(n);
  trial.k = (sy * see - se * sey) / (count * see - se * se);
  trial.a = (sy - count * trial.k) / se;
  double sse = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double r = (static_cast<double>(x[i]) - trial.k) - trial.a * static_cast<double>(store[i]);
    sse += r * r;
  }
  trial.sse = sse;
  return true;
}

void failNegExp(std::span<float> crv, NegExpParams& par) {
  if (!crv.empty()) crv[0] = kCurveFailMark;
  par[kParB] = kCurveFailMark;
}

}  // namespace

bool curve(std::span<const float> x, std::span<float> crv, NegExpParams& par, Console& console) {
  const int n = static_cast<int>(x.size());
  assert(crv.size() >= x.size());
  if (n < kNegExpMinValues) {
    writeLine(console, ">> sbr curve:  only" + formatI(n, 3) + " values, no exponential curve fit");
    failNegExp(crv, par);
    return false;
  }

  double firstMean = 0.0;
  double lastMean = 0.0;
  for (int i = 0; i < kNegExpEndMeanCount; ++i) {
    firstMean += static_cast<double>(x[static_cast<std::size_t>(i)]);
    lastMean += static_cast<double>(x[static_cast<std::size_t>(n - kNegExpEndMeanCount + i)]);
  }
  firstMean /= kNegExpEndMeanCount;
  lastMean /= kNegExpEndMeanCount;
  double b = (std::log(firstMean) - std::log(lastMean)) / static_cast<double>(n - kNegExpEndMeanCount);
  // Mended: an end mean <= 0 made the start NaN and a curve of NaNs passed as a fit.
  if (!(b > 0.0)) b = kNegExpStartFloor;

  double h = kNegExpFirstStep;
  bool doubling = true;
  int pass = 1;
  NegExpTrial trial;
  if (!evaluateTrial(x, crv, b, trial)) {
    failNegExp(crv, par);
    return false;
  }
  double best = trial.sse;
  for (;;) {
    double centre = b;
    bool moved = false;
    // Strict comparisons: a tie keeps the centre, and of two equal
    // improvements b - h wins.
    for (const double probe : {b - h, b + h}) {
      if (!evaluateTrial(x, crv, probe, trial)) {
        failNegExp(crv, par);
        return false;
      }
      if (trial.sse < best) {
        best = trial.sse;
        centre = probe;
        moved = true;
      }
    }
    b = centre;

    // Steps double while the search moves; the first pass without a move
    // starts the halving for good and is itself its first halving (18
    // passes on an exact exponential of decay 0.02 over 100 rings).
    bool halved = false;
    if (doubling && moved) {
      h = h * 2.0;
    } else {
      doubling = false;
      h = h / 2.0;
      halved = true;
    }
    if (halved && h <= kNegExpConvergedStep) break;

    ++pass;
    if (pass > kNegExpMaxPasses) {
      // From column 2, unlike the too-few-values line, which starts in column 1.
      writeLine(console, " >> sbr curve: over 34 iterations");
      failNegExp(crv, par);
      return false;
    }
  }

  // a and k are those of the last trial (b + h of the final pass, within
  // 1e-6 of b), not refitted at b.
  const double a = trial.a;
  const double k = trial.k;
  if (k > kNegExpMaxAsymptote || a <= 0.0 || b < 0.0) b = 0.0;
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v);
  par[kParA] = static_cast<float>(a);
  par[kParB] = static_cast<float>(b);
  par[kParK] = static_cast<float>(k);
  par[kParPasses] = static_cast<float>(pass);
  par[kParSum] = static_cast<float>(sum);
  for (std::size_t i = 0; i < crv.size(); ++i) {
    crv[i] = static_cast<float>(a * std::exp(-b * static_cast<double>(i + 1)) + k);
  }
  return true;
}

TrendLine trend(std::span<const float> x, std::span<float> crv) {
  const std::size_t n = x.size();
  TrendLine line;
  if (n < 2) {
    // Left open by the method (zero denominator): one value gives the
    // horizontal line through it, none the zero line.
    line.intercept = n == 1 ? x[0] : 0.0f;
  } else {
    double st = 0.0, stt = 0.0, sx = 0.0, sxt = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i + 1);
      const double v = static_cast<double>(x[i]);
      st += t;
      stt += t * t;
      sx += v;
      sxt += v * t;
    }
    const double count = static_cast<double>(n);
    line.slope = static_cast<float>((sxt - sx * st / count) / (stt - st * st / count));
    line.intercept = static_cast<float>(sx / count - st * static_cast<double>(line.slope) / count);
  }
  for (std::size_t i = 0; i < crv.size(); ++i) {
    crv[i] = line.slope * static_cast<float>(i + 1) + line.intercept;
  }
  return line;
}

float xmean(std::span<const float> x, std::span<float> crv, const ProgramProfile& profile,
            Console& console) {
  if (x.empty()) {
    writeLine(console, "");
    writeLine(console, profile.isBatch() ? " Error in xmean: n=0" : " error in xmean: n=0");
    pause(console, "");
    throw ProgramStop(kExitAbnormal);
  }
  float sum = 0.0f;
  for (float v : x) sum += v;
  const float mean = sum / static_cast<float>(x.size());
  std::fill(crv.begin(), crv.end(), mean);
  return mean;
}

int flattenRisingEnd(std::span<float> curve) {
  const std::size_t n = curve.size();
  std::size_t rises = 0;
  while (rises + 1 < n && curve[n - 1 - rises] > curve[n - 2 - rises]) ++rises;
  if (rises > 0) {
    const std::size_t turn = n - 1 - rises;
    std::fill(curve.begin() + static_cast<std::ptrdiff_t>(turn) + 1, curve.end(), curve[turn]);
  }
  return static_cast<int>(rises);
}

void extendFlat(std::span<float> crv, std::size_t n) {
  if (n == 0 || n >= crv.size()) return;
  std::fill(crv.begin() + static_cast<std::ptrdiff_t>(n), crv.end(), crv[n - 1]);
}

CurveFitter::CurveFitter(const ProgramProfile& profile, Console& console)
    : profile_(profile),
      console_(console),
      splines_(profile, console),
      smoother_(profile.limits.maxYears) {}

void CurveFitter::reserve(int n) {
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  growTo(work_, un);
  growTo(wavelengths_, un);
  splines_.reserve(n);
  smoother_.reserve(n);
}

void CurveFitter::superSmoother(std::span<const float> x, std::span<float> crv, float alpha) {
  const std::size_t n = x.size();
  const std::size_t nfull = crv.size();
  const float span = supsmuSpanFor(static_cast<int>(n));
  smoother_.smoothSeries(x, span, alpha, crv.first(n));
  if (nfull > n && n > 0) {
    // The curve beyond the data: the series continued at its last smoothed
    // value, smoothed again over all nfull points.
    std::span<float> extended(work_.data(), nfull);
    std::copy(x.begin(), x.end(), extended.begin());
    std::fill(extended.begin() + static_cast<std::ptrdiff_t>(n), extended.end(), crv[n - 1]);
    smoother_.smoothSeries(extended, span, alpha, crv);
  }
}

void CurveFitter::ageDependentSpline(std::span<const float> x, std::span<float> crv,
                                     const CurveFitOptions& options) {
  const std::size_t n = x.size();
  const std::span<float> fit = crv.first(n);
  const std::span<int> wavelengths(wavelengths_);
  lsmake(static_cast<int>(n), options.ageStiffness, wavelengths);
  splines_.spline2(x, fit, wavelengths);
  if (options.noEndRise && n > 0) {
    const std::span<float> flattened(work_.data(), n);
    std::copy(fit.begin(), fit.end(), flattened.begin());
    if (flattenRisingEnd(flattened) > 0) splines_.spline2(flattened, fit, wavelengths);
  }
}

CurveOption CurveFitter::curvefits(std::span<const float> x, std::span<float> crv, CurveOption code,
                                   const CurveFitOptions& options) {
  const std::size_t n = x.size();
  assert(crv.size() >= n && crv.size() <= static_cast<std::size_t>(profile_.limits.maxYears));
  reserve(static_cast<int>(crv.size()));
  par_.fill(0.0f);
  switch (classifyCurveOption(code)) {
    case CurveKind::kNegativeExponential:
    case CurveKind::kNegExpNonRising: {
      curve(x, crv, par_, console_);
      // The failure marker -999 is a b below the acceptance too.
      if (par_[kParB] <= kMinAcceptedDecay || par_[kParK] < kMinAcceptedDecay) {
        const TrendLine line = trend(x, crv);
        par_[kParSlope] = line.slope;
        par_[kParK] = line.intercept;
        if (code == kCurveNegExpNonRising) {
          code = kCurveNonRisingLine;
          if (line.slope > kMaxFallbackSlope) {
            xmean(x, crv, profile_, console_);
            code = kCurveMean;
          }
        } else {
          code = kCurveLine;
        }
      }
      return code;
    }
    case CurveKind::kLine:
      trend(x, crv);
      return kCurveLine;
    case CurveKind::kNonRisingLine:
      if (trend(x, crv).slope > 0.0f) {
        xmean(x, crv, profile_, console_);
        return kCurveMean;
      }
      return code;
    case CurveKind::kMean:
      xmean(x, crv, profile_, console_);
      return code;
    case CurveKind::kSuperSmoother:
      superSmoother(x, crv, options.alpha);
      return code;
    case CurveKind::kAgeDependentSpline:
      ageDependentSpline(x, crv, options);
      extendFlat(crv, n);
      return code;
    case CurveKind::kSplineYears:
    case CurveKind::kSplinePercent:
      splines_.spline1(x, crv.first(n),
                       splineWavelengthYears(code, static_cast<int>(n)));
      extendFlat(crv, n);
      return code;
    case CurveKind::kNoCurve:
    case CurveKind::kRawData:
    case CurveKind::kRegionalCurve:
    case CurveKind::kMedianSegmentSpline:
      return code;
  }
  return code;
}

}  // namespace tolv
