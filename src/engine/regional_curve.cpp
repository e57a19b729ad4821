#include "engine/regional_curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "fitting/curve_option.h"
#include "fitting/growth_curves.h"
#include "fitting/log_regression_fit.h"
#include "fitting/moments.h"
#include "fitting/running_median.h"
#include "fitting/simplex_fit.h"
#include "fitting/vector_mean.h"

// The fits by code (detrend2). t counts the ages of the fit from 1.
//
//   code      fit                                              coef                    written back
//   1, 2      a e^(-b t) + k (`curve`), accepted when b > 0      as `curve` returns them unchanged
//             and k >= 0
//   1 failed  straight line, any slope                         (0,0,slope,0,icpt,0,0)  4
//   2 failed  straight line; the mean when it rises            line, or (..,mean,..)   5
//   3         A e^(r t) + D by simplex from A = r = D = 0,      (A,|r|,0,0,D,0,0)       unchanged
//             accepted when r < 0; else the line               line                    4
//   4         straight line, any slope                         (0,0,slope,0,icpt,0,0)  unchanged
//   5         straight line; the mean when it rises            line, or (..,mean,..)   6 for the mean
//   6         the mean                                         (0,0,0,0,mean,0,0)      unchanged
//   7         A (t+o)^q e^(r (t+o)) + D by simplex from         (A,q,|r|,0,D,o,7)       unchanged
//             `hughdi`'s a t^b e^(g t)
//   8         A (t+o) e^(r (t+o)) + D by simplex from           (A,1,|r|,0,D,o,8)       unchanged
//             `gexp`'s a t e^(b t)
//   >= 10     spline of `code` years                           zeros                   unchanged
//   <= -10    spline of trunc(|code| / 100 n) years            zeros                   unchanged
//   -2        age-dependent spline, rising end flattened       zeros                   unchanged
//   -3        repeated running medians                         zeros                   unchanged
//   -4        LOWESS                                           zeros                   unchanged
//   -5        super smoother                                   zeros                   unchanged
//   -1        rescaled first differences                       zeros                   unchanged
//   others    the mean (0, 9, -6 to -9 name no fit)            (0,0,0,0,mean,0,0)      6

namespace tolv {

namespace {

// The simplex fits are started from the log regressions with this value
// as their missing-value mark: points of 0 or below leave their
// regressions and the Hugershoff rescaling.
constexpr float kLogRegressionMissing = 0.0f;

// Fewest values the smoothing spline fits.
constexpr int kSplineFewestAges = kSplineMinPoints;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The ages of `y` without a value (kMissingValue) get the value on the
// straight line between their nearest neighbours with values, or the
// nearest value before the first and after the last; ages with values
// are copied. Without any value `out` is `y` as it stands.
void bridgeGaps(std::span<const float> y, std::span<float> out) {
  const int n = static_cast<int>(y.size());
  int previous = -1;
  for (int k = 0; k < n; ++k) {
    if (y[at(k)] == kMissingValue) continue;
    out[at(k)] = y[at(k)];
    if (previous < 0) {
      std::fill(out.begin(), out.begin() + k, y[at(k)]);
    } else if (k - previous > 1) {
      const float from = y[at(previous)];
      const float step = (y[at(k)] - from) / static_cast<float>(k - previous);
      for (int j = previous + 1; j < k; ++j) out[at(j)] = from + step * static_cast<float>(j - previous);
    }
    previous = k;
  }
  if (previous < 0) {
    std::copy(y.begin(), y.end(), out.begin());
  } else {
    std::fill(out.begin() + previous + 1, out.begin() + n, y[at(previous)]);
  }
}

// The coefficients of a fitted A (t+o)^q e^(r (t+o)) + D of code 7 or 8.
RegionalCurveCoefficients shiftedModelCoefficients(const GrowthModel& m, RegionalCurveOption code) {
  RegionalCurveCoefficients coef{};
  coef[kRcCoefA] = m.a;
  coef[kRcCoefB] = m.q;
  coef[kRcCoefC] = std::fabs(m.r);
  coef[kRcCoefD] = m.d;
  coef[kRcCoefP] = m.o;
  coef[kRcCoefCode] = static_cast<float>(code);
  return coef;
}

}  // namespace

RegionalCurveBuilder::RegionalCurveBuilder(const ProgramProfile& profile, Console& console)
    : console_(console),
      maxYears_(profile.limits.maxYears),
      splines_(profile, console),
      smoother_(profile.limits.maxYears),
      lowess_(profile.limits),
      offset_(at(profile.limits.maxSeries), 0),
      length_(at(profile.limits.maxSeries), 0),
      admitted_(at(profile.limits.maxSeries), 0),
      sum_(at(maxYears_)),
      count_(at(maxYears_)),
      curve_(at(maxYears_), kMissingValue),
      fit_(at(maxYears_), kMissingValue),
      shifted_(at(maxYears_)),
      shiftedFit_(at(maxYears_)),
      filled_(at(maxYears_)),
      work_(at(maxYears_)),
      work2_(at(maxYears_)),
      ages_(at(maxYears_)),
      wavelengths_(at(maxYears_)) {
  for (int k = 0; k < maxYears_; ++k) ages_[at(k)] = static_cast<float>(k + 1);
  result_.curve = curve_;
  result_.fit = fit_;
}

int RegionalCurveBuilder::alignSeries(const RegionalCurveSeries& series) {
  assert(series.years != nullptr && series.nseries <= static_cast<int>(offset_.size()));
  nseries_ = std::min(series.nseries, static_cast<int>(offset_.size()));
  pithFlag_ = series.pithFlag;
  maxAge_ = 0;
  int refused = 0;
  for (int i = 0; i < nseries_; ++i) {
    const YearTable::Row& row = (*series.years)[i];
    const int offset = pithFlag_ && at(i) < series.pith.size() ? series.pith[at(i)] : 0;
    const int length = std::max(row.span(), 0);
    offset_[at(i)] = offset;
    length_[at(i)] = length;
    const bool fits = offset >= 0 && static_cast<long long>(offset) + length <= maxYears_;
    admitted_[at(i)] = fits ? 1 : 0;
    if (fits) {
      maxAge_ = std::max(maxAge_, offset + length);
      continue;
    }
    ++refused;
    const std::string_view id = at(i) < series.ids.size() ? trimRight(series.ids[at(i)]) : std::string_view();
    writeLine(console_, "");
    if (offset < 0) {
      writeLine(console_, Line().at(2).text("Series ").text(id).text(": pith offset").i(offset, 6)
                              .text(" is negative;").str());
    } else {
      writeLine(console_, Line().at(2).text("Series ").text(id).text(": pith offset").i(offset, 6)
                              .text(" puts its last ring at biological age")
                              .i(static_cast<long long>(offset) + length, 7).text(",").str());
      writeLine(console_, Line().at(2).text("beyond the").i(maxYears_, 6)
                              .text(" ages this program holds;").str());
    }
    writeLine(console_, Line().at(2).text("the series is left out of the regional curve.").str());
  }
  return refused;
}

bool RegionalCurveBuilder::admitted(int series) const {
  return series >= 0 && series < nseries_ && admitted_[at(series)] != 0;
}

int RegionalCurveBuilder::pithOffset(int series) const {
  return series >= 0 && series < nseries_ ? offset_[at(series)] : 0;
}

const RegionalCurve& RegionalCurveBuilder::rcurve(const YearMatrix& values,
                                                  RegionalCurveSettings& settings, int ageLimit) {
  std::fill(sum_.begin(), sum_.end(), 0.0f);
  std::fill(count_.begin(), count_.end(), 0.0f);
  std::fill(curve_.begin(), curve_.end(), kMissingValue);
  std::fill(fit_.begin(), fit_.end(), kMissingValue);

  // minpith: the smallest offset in use. Every series has a value at each
  // of its own ages, so the curve has one at age minpith + 1 and at nage.
  int minpith = 0;
  int nage = 0;
  bool anySeries = false;
  for (int i = 0; i < nseries_; ++i) {
    if (admitted_[at(i)] == 0 || length_[at(i)] == 0) continue;
    assert(i < values.cols() && length_[at(i)] <= values.rows());
    if (i >= values.cols()) break;
    const int first = offset_[at(i)];  // age index of ring 1
    const int length = std::min(length_[at(i)], values.rows());
    const std::span<const float> column = values.column(i);
    for (int k = 0; k < length; ++k) {
      sum_[at(first + k)] += column[at(k)];
      count_[at(first + k)] += 1.0f;
    }
    minpith = anySeries ? std::min(minpith, first) : first;
    nage = std::max(nage, first + length);
    anySeries = true;
  }
  for (int a = 0; a < nage; ++a) {
    if (count_[at(a)] != 0.0f) curve_[at(a)] = sum_[at(a)] / count_[at(a)];
  }

  const int nfull = nage - minpith;
  // Left open by the method: a truncation age beyond the curve would fit
  // ages that carry no average, so it fits them all; below 0 means none.
  const int n = ageLimit > 0 && ageLimit < nfull ? ageLimit : nfull;
  result_.coef = {};
  if (nfull > 0) {
    const std::span<float> y(shifted_.data(), at(nfull));
    const std::span<float> fit(shiftedFit_.data(), at(nfull));
    std::copy_n(curve_.begin() + minpith, nfull, y.begin());
    int used = n;  // detrend2 may change it (code -1)
    result_.coef = detrend2(y, fit, used, settings);
    for (int k = 0; k < nfull; ++k) {
      curve_[at(minpith + k)] = y[at(k)];
      fit_[at(minpith + k)] = k < n ? fit[at(k)] : fit[at(n - 1)];
    }
  }
  result_.nage = nage;
  result_.minpith = minpith;
  result_.fittedAges = n;
  return result_;
}

RegionalCurveCoefficients RegionalCurveBuilder::detrend2(std::span<float> y, std::span<float> fit,
                                                         int& n, RegionalCurveSettings& settings) {
  RegionalCurveCoefficients coef{};
  const std::size_t nfull = y.size();
  assert(fit.size() >= nfull && nfull <= filled_.size());
  assert(n >= 1 && at(n) <= nfull);
  if (nfull == 0) return coef;
  n = std::clamp(n, 1, static_cast<int>(nfull));
  const std::span<float> full = fit.first(nfull);

  // Mended: ages without a value entered every fit as ring widths of -999;
  // the fits now see them bridged from their neighbours.
  const std::span<float> filled(filled_.data(), nfull);
  bridgeGaps(y, filled);
  const std::span<const float> x = filled.first(at(n));

  RegionalCurveOption& option = settings.option;
  switch (classifyRegionalCurveOption(option)) {
    case RegionalCurveKind::kNegExp:
    case RegionalCurveKind::kNegExpNonRising:
      negativeExponential(x, full, settings, coef);
      break;
    case RegionalCurveKind::kGeneralNegExp:
      generalNegativeExponential(x, full, settings, coef);
      break;
    case RegionalCurveKind::kLine:
      line(x, full, coef);
      break;
    case RegionalCurveKind::kNonRisingLine:
      if (nonRisingLine(x, full, coef)) option = kRcMean;
      break;
    case RegionalCurveKind::kMean:
      meanLine(x, full, coef);
      break;
    case RegionalCurveKind::kHugershoff:
      hugershoff(x, full, coef);
      break;
    case RegionalCurveKind::kGeneralExponential:
      generalExponential(x, full, coef);
      break;
    case RegionalCurveKind::kSplineYears:
      splineOrMean(x, full, option, coef);
      break;
    case RegionalCurveKind::kSplinePercent:
      splineOrMean(x, full, splineWavelengthYears(option, n), coef);
      break;
    case RegionalCurveKind::kAgeDependentSpline:
      ageDependentSpline(x, full, settings.stiffness, coef);
      break;
    case RegionalCurveKind::kRunningMedian:
      runningMedian(x, full, settings.smoothWindow);
      extendFlat(full, at(n));
      break;
    case RegionalCurveKind::kLowess: {
      // A negative window is offered as a percent of the ages, which for
      // LOWESS is the same fraction.
      const float f = static_cast<float>(std::abs(settings.smoothWindow)) / 100.0f;
      settings.alpha = f;
      lowess_.lowess(x, full.first(at(n)), f);
      extendFlat(full, at(n));
      break;
    }
    case RegionalCurveKind::kSuperSmoother:
      smoother_.smoothSeries(x, supsmuSpanFor(n), settings.alpha, full.first(at(n)));
      extendFlat(full, at(n));
      break;
    case RegionalCurveKind::kDifferences:
      differences(y, full, n, coef);
      break;
    case RegionalCurveKind::kNoMethod:
      // Left open by the method (these codes reached a spline of wavelength
      // 0): the mean, as the per-series code 0 ends in it.
      meanLine(x, full, coef);
      option = kRcMean;
      break;
  }
  return coef;
}

float RegionalCurveBuilder::line(std::span<const float> x, std::span<float> fit,
                                 RegionalCurveCoefficients& coef) {
  const TrendLine t = trend(x, fit);
  coef[kRcCoefC] = t.slope;
  coef[kRcCoefD] = t.intercept;
  return t.slope;
}

bool RegionalCurveBuilder::nonRisingLine(std::span<const float> x, std::span<float> fit,
                                         RegionalCurveCoefficients& coef) {
  const bool rises = line(x, fit, coef) > 0.0f;
  if (rises) {
    coef = {};
    meanLine(x, fit, coef);
  }
  return rises;
}

void RegionalCurveBuilder::meanLine(std::span<const float> x, std::span<float> fit,
                                    RegionalCurveCoefficients& coef) {
  const float mean = xmean2(x, console_);
  std::fill(fit.begin(), fit.end(), mean);
  coef[kRcCoefD] = mean;
}

void RegionalCurveBuilder::negativeExponential(std::span<const float> x, std::span<float> fit,
                                               RegionalCurveSettings& settings,
                                               RegionalCurveCoefficients& coef) {
  NegExpParams par{};
  curve(x, fit, par, console_);
  // A failed search leaves its mark -999 in b, which fails here too.
  if (par[kParB] > 0.0f && par[kParK] >= 0.0f) {
    coef = par;
    return;
  }
  coef = {};
  if (settings.option == kRcNegExp) {
    line(x, fit, coef);
    settings.option = kRcLine;
    return;
  }
  nonRisingLine(x, fit, coef);
  settings.option = kRcNonRisingLine;
}

void RegionalCurveBuilder::generalNegativeExponential(std::span<const float> x, std::span<float> fit,
                                                      RegionalCurveSettings& settings,
                                                      RegionalCurveCoefficients& coef) {
  const GamoebaResult r = simplexFit(GrowthModelMode::kExponential, SimplexVertex{}, x, fit);
  if (r.model.r < 0.0f) {
    coef[kRcCoefA] = r.model.a;
    coef[kRcCoefB] = std::fabs(r.model.r);
    coef[kRcCoefD] = r.model.d;
    return;
  }
  coef = {};
  line(x, fit, coef);
  settings.option = kRcLine;
}

GamoebaResult RegionalCurveBuilder::simplexFit(GrowthModelMode mode, const SimplexVertex& start,
                                               std::span<const float> x, std::span<float> fit) {
  const GrowthModelProblem problem{mode, maxYears_, std::span<const float>(ages_).first(x.size()), x};
  return gamoeba(start, problem, fit, console_);
}

void RegionalCurveBuilder::hugershoff(std::span<const float> x, std::span<float> fit,
                                      RegionalCurveCoefficients& coef) {
  const std::size_t nfull = fit.size();
  // hughdi's start curve runs over every age, and its rescaling to the
  // data's sum reads them all.
  const HugershoffFit h = hughdi(std::span<const float>(ages_).first(nfull),
                                 std::span<const float>(filled_).first(nfull), static_cast<int>(x.size()),
                                 kLogRegressionMissing, std::span<float>(work_).first(nfull));
  const GamoebaResult r = simplexFit(GrowthModelMode::kGeneral, {h.a, h.b, h.g, 0.0f, 0.0f}, x, fit);
  coef = shiftedModelCoefficients(r.model, kRcHugershoff);
}

void RegionalCurveBuilder::generalExponential(std::span<const float> x, std::span<float> fit,
                                              RegionalCurveCoefficients& coef) {
  const GeneralExponentialFit g = gexp(x, static_cast<int>(x.size()), kLogRegressionMissing,
                                       std::span<float>(work_).first(fit.size()), console_);
  // Mended: the simplex started from gexp's decay as it is returned (a
  // positive number for a falling curve) in the place of the rate r, so
  // the search began on a rising curve and ended far from the best fit.
  // The rate of a t e^(b t) is b = -decay.
  const float rate = -g.decay;
  const GamoebaResult r = simplexFit(GrowthModelMode::kLinearExponential, {g.a, rate, 0.0f, 0.0f}, x, fit);
  // The model's power q is fixed at 1 in this mode.
  coef = shiftedModelCoefficients(r.model, kRcGeneralExponential);
}

void RegionalCurveBuilder::splineOrMean(std::span<const float> x, std::span<float> fit, int wavelength,
                                        RegionalCurveCoefficients& coef) {
  const std::size_t n = x.size();
  // The spline has no curve for fewer than 4 ages (only its marker);
  // such a short curve takes its mean, the code kept.
  if (n < at(kSplineFewestAges)) {
    meanLine(x, fit, coef);
    return;
  }
  splines_.spline(x, fit.first(n), wavelength);
  extendFlat(fit, n);
}

void RegionalCurveBuilder::ageDependentSpline(std::span<const float> x, std::span<float> fit,
                                              int stiffness, RegionalCurveCoefficients& coef) {
  const std::size_t n = x.size();
  if (n < at(kSplineFewestAges)) {
    meanLine(x, fit, coef);
    return;
  }
  const std::span<float> smooth = fit.first(n);
  lsmake(static_cast<int>(n), stiffness, wavelengths_);
  splines_.spline2(x, smooth, wavelengths_);
  // The fitted curve may not rise at its old end: the rising steps are
  // flattened at the turning age and the flattened curve smoothed again.
  // A curve rising throughout is flattened to its first value.
  const std::span<float> flattened(work_.data(), n);
  std::copy(smooth.begin(), smooth.end(), flattened.begin());
  if (flattenRisingEnd(flattened) > 0) splines_.spline2(flattened, smooth, wavelengths_);
  extendFlat(fit, n);
}

void RegionalCurveBuilder::runningMedian(std::span<const float> x, std::span<float> fit,
                                         int& smoothWindow) {
  const int n = static_cast<int>(x.size());
  // Left open by the method: a negative window is the percent of the ages
  // it is offered as, and a span beyond the ages (which msmoor refuses,
  // computing no fit) is cut to them; neither is written back, so the
  // user's window holds for the next curve.
  int span = smoothWindow;
  if (span < 0) {
    span = static_cast<int>(std::trunc(static_cast<float>(-span) / 100.0f * static_cast<float>(n)));
  }
  const bool cut = span < 1 || span > n;
  span = std::clamp(span, 1, n);
  const std::span<float> copy(work_.data(), at(n));
  std::copy(x.begin(), x.end(), copy.begin());
  msmoor(copy, fit.first(at(n)), work2_, span, maxYears_, console_);
  if (smoothWindow > 0 && !cut) smoothWindow = span;  // an even span lowered by one
}

void RegionalCurveBuilder::differences(std::span<float> y, std::span<float> fit, int& n,
                                       RegionalCurveCoefficients& coef) {
  const std::span<const float> filled(filled_.data(), y.size());
  if (n < 2) {
    meanLine(filled.first(at(n)), fit, coef);
    return;
  }
  // The curve from its second age, r(k) = y(k + 1), its first differences
  // d(k) = y(k + 1) - y(k), and a spline of r of a third of its length
  // whose value for r(k) lands one age earlier, at fit(k).
  const int m = n - 1;
  const std::span<const float> r = filled.subspan(1, at(m));
  const std::span<float> d(work2_.data(), at(m));
  for (int k = 0; k < m; ++k) d[at(k)] = filled[at(k + 1)] - filled[at(k)];
  splineOrMean(r, fit.first(at(m)), m / 3, coef);
  coef = {};
  // Left open by the method: the last age, which the spline does not
  // reach, holds the spline's last value.
  extendFlat(fit, at(m));

  // Ratios of r to its spline; an age whose spline is 0 has none.
  int ratios = 0;
  for (int k = 0; k < m; ++k) {
    if (fit[at(k)] != 0.0f) work_[at(ratios++)] = r[at(k)] / fit[at(k)];
  }
  const Moments dm = moment(d);
  const Moments rm = moment(std::span<const float>(work_).first(at(ratios)));
  // The differences rescaled to the ratios' mean and spread; without a
  // spread (kNoMoment, or 0) there is nothing to rescale and the ratios'
  // mean (0 when no ratio exists) stands.
  const float ratioMean = ratios > 0 ? rm.mean : 0.0f;
  const float ratioSd = rm.sd > 0.0f ? rm.sd : 0.0f;
  for (int k = m; k >= 1; --k) {
    // From the old end, so y(k) is still the curve when y(k + 1) is written.
    const bool gap = y[at(k)] == kMissingValue || y[at(k - 1)] == kMissingValue;
    const float scaled = dm.sd > 0.0f ? (d[at(k - 1)] - dm.mean) / dm.sd * ratioSd + ratioMean : ratioMean;
    y[at(k)] = gap ? kMissingValue : scaled;
  }
  y[0] = kMissingValue;
  n = m;
}

}  // namespace tolv
