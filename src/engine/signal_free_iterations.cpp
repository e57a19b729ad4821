// The signal-free iterations: every measurement is divided by (ratios) or
// reduced by (residuals) the current chronology, the curves are refitted
// to these signal-free series, new indices are formed from the
// measurements and averaged into the next chronology, until the change of
// the chronology is within the tolerance, 100 iterations are made, or the
// change grows again (then the caller re-runs the data set with a small
// constant added, at most ten times).

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/fixed_format.h"
#include "engine/calind.h"
#include "engine/signal_free_engine.h"
#include "fitting/moments.h"

namespace tolv {

namespace {

// The running minima of the statistics start above any change.
constexpr float kNoMinimum = 9999.0f;
// Codes the oscillation fallback replaces: a spline of 66 % of the series
// length after the negative exponential, the mean line otherwise.
constexpr CurveOption kFallbackSpline = -66;

enum Statistic { kUwMean = 0, kUwMedian = 1, kWtMean = 2, kWtMedian = 3 };

float statistic(const ConvergenceStats& s, int which) {
  switch (which) {
    case kUwMean: return s.mn1;
    case kUwMedian: return s.md1;
    case kWtMean: return s.mn2;
    default: return s.md2;
  }
}

}  // namespace

ConvergenceStats SignalFreeEngine::iterationStatistics(int k) const {
  const std::size_t at = static_cast<std::size_t>(k - 1);
  return ConvergenceStats{.mn1 = statHistory_[kUwMean][at],
                          .md1 = statHistory_[kUwMedian][at],
                          .mn2 = statHistory_[kWtMean][at],
                          .md2 = statHistory_[kWtMedian][at]};
}

int SignalFreeEngine::curveCode(int series, int k) const {
  return codes_[static_cast<std::size_t>(series) * kMaxIterations + static_cast<std::size_t>(k - 1)];
}

SignalFreeEngine::Outcome SignalFreeEngine::iterate() {
  RunSettings& s = settings();
  if (option() == kCurveRawData) option() = kCurveMean;
  report("");
  report(Line().at(37).text("| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |").str());
  report(Line().at(37).text("UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD").str());
  statMinimum_.fill(kNoMinimum);
  iterations_ = 0;

  const std::span<float> ssf = years(out_->signalFree.values.column(0));
  // Every iteration rewrites the same three files.
  files_.beginPass(base_, SeriesPass::kSignalFree, s, data().titles, true);
  for (;;) {
    ++iterations_;
    if (s.rcsMode) {
      // Regional-curve mode: the regional curve of the signal-free series
      // replaces the per-series fits.
      regionalCurveIteration();
    } else {
      workers_.forEachSeries(nseries_, nvalues_, [this](int i, SeriesWorker& w) { fitSignalFreeSeries(i, w); });
    }
    files_.writeAndClose(nseries_);

    yearMeans(aligned_, out_->signalFree, false);
    refmean_ = mnsd(ssf).mean;
    const std::span<float> iteration = out_->iterationChronologies.column(iterations_);
    const std::span<const float> previous = out_->iterationChronologies.column(iterations_ - 1);
    for (int j = 0; j < nyrs_; ++j) {
      ssf[j] = std::max(ssf[j], 0.0f);
      iteration[j] = ssf[j];
    }
    const float m = mnsd(afterLead1(ssf)).mean;
    if (s.recentre) {
      for (int j = 0; j < nyrs_; ++j) {
        ssf[j] = std::max(ssf[j] - m + 1.0f, 0.0f);
        iteration[j] = ssf[j];
      }
      // The low-depth lead is frozen at the previous iteration's values.
      if (iterations_ >= 2 && lead6_ > 0) {
        for (int j = 0; j < lead6_; ++j) ssf[j] = iteration[j] = previous[j];
      }
    }

    if (const std::optional<Outcome> end = decide(changeStatistics())) return *end;
  }
}

void SignalFreeEngine::signalFreeSeries(int i, std::span<float> sf) {
  const RunSettings& s = settings();
  const std::size_t un = sf.size();
  const std::size_t o = static_cast<std::size_t>(seriesOffset(i));
  const std::span<const float> x = data().values.column(i).subspan(o, un);
  const std::span<const float> ssf = out_->signalFree.values.column(0).subspan(o, un);
  const std::span<const int> depth = std::span<const int>(depth_).subspan(o, un);

  // Years of a single series are left as measured, and so are the years
  // of a chronology of 0 or below (no ratio to it).
  const bool residuals = s.indexMode == IndexMode::kResiduals;
  for (std::size_t j = 0; j < un; ++j) {
    if (residuals) {
      sf[j] = depth[j] < 2 ? x[j] : x[j] - ssf[j];
    } else {
      sf[j] = depth[j] < 2 || ssf[j] <= 0.0f ? x[j] : x[j] / ssf[j];
    }
  }

  if (s.rescale) {
    // Back to the series' own mean; the series that starts in the first
    // year under a single-series lead over its years after the lead only.
    std::span<float> part = sf;
    if (i == lastFirst_) {
      part = sf.subspan(static_cast<std::size_t>(lastFirstStart_), static_cast<std::size_t>(lastFirstCount_));
    }
    const float m = mnsd(part).mean;
    const float target = seriesmean_[i];
    // Mended: ratios of a series of zeros (mean 0) were scaled by 0 / 0 and
    // reached the curve and the files as values that are not numbers; they
    // stay 0, the series' own mean.
    if (residuals || m != 0.0f) {
      for (float& v : part) v = residuals ? v - m + target : v / m * target;
    }
  }
}

void SignalFreeEngine::fitSignalFreeSeries(int i, SeriesWorker& w) {
  const RunSettings& s = settings();
  const SeriesSet& set = data();
  const int n = seriesLength(i);
  const int o = seriesOffset(i);
  const std::size_t un = static_cast<std::size_t>(n);
  const std::span<float> sf = std::span<float>(w.series).first(un);
  const std::span<float> curve = std::span<float>(w.curve).first(un);
  const std::span<float> idx = std::span<float>(w.index).first(un);
  const std::span<const float> x = set.values.column(i).subspan(static_cast<std::size_t>(o), un);
  const bool residuals = s.indexMode == IndexMode::kResiduals;

  signalFreeSeries(i, sf);
  if (residuals) {
    const float lowest = *std::min_element(sf.begin(), sf.end());
    if (lowest < 0.0f) {
      const float shift = std::fabs(lowest);
      for (float& v : sf) v += shift;
    }
  }

  const CurveFitOptions fit{.alpha = s.alpha, .ageStiffness = s.stiffness, .noEndRise = s.noEndRise};
  CurveOption code = w.fitter.curvefits(sf, curve, s.curveOption, fit);
  int* const history = &codes_[static_cast<std::size_t>(i) * kMaxIterations];
  if (!s.keepCode && iterations_ > 4) {
    const CurveOption previous = history[iterations_ - 2];
    if (code != previous || previous == kCurveMean) {
      code = w.fitter.curvefits(sf, curve, s.curveOption == kCurveNegExp ? kFallbackSpline : kCurveMean, fit);
    }
  }
  history[iterations_ - 1] = code;
  for (float& c : curve) c = std::max(c, s.curveFloor);

  calind(x, curve, idx, s.indexMode);
  const float constant = rerun_->constant;
  const std::span<float> al = aligned_.column(i).subspan(static_cast<std::size_t>(o), un);
  const std::span<float> raw = lastRaw_.column(i);
  const std::span<float> crv = lastCurve_.column(i);
  const std::span<float> ind = lastIndex_.column(i);
  for (std::size_t j = 0; j < un; ++j) {
    al[j] = idx[j];
    raw[j] = sf[j] - constant;
    crv[j] = curve[j] - constant;
    ind[j] = idx[j];
  }

  // Every series' indices keep the spread of its first run's on re-runs
  // of ratios; otherwise the rescaling leaves them where they are.
  const MeanSd ms = mnsd(idx);
  const float target = !residuals && rerun_->retry > 0 ? firstidxsd_[i] : ms.sd;
  const std::span<float> col = rescaled_.column(i);
  for (std::size_t j = 0; j < un; ++j) {
    // Chosen: indices without spread have nothing to rescale and stay.
    if (ms.sd > 0.0f) idx[j] = (idx[j] - ms.mean) / ms.sd * target + ms.mean;
    col[static_cast<std::size_t>(o) + j] = idx[j];
  }

  files_.formatSeries(set, i, raw.first(un), crv.first(un), idx);
}

ConvergenceStats SignalFreeEngine::changeStatistics() {
  const RunSettings& s = settings();
  const std::span<const float> ssf = years(out_->signalFree.values.column(0));
  const std::span<float> d = years(change_);
  const std::span<float> history = differences_.column(iterations_ - 1);
  for (int j = 0; j < nyrs_; ++j) {
    d[j] = prevcrn_[j] - ssf[j];
    history[j] = d[j];
  }

  if (s.highPass) {
    // An age-dependent spline of the change, its stiffness the mean
    // segment length of each year, is taken out before the test.
    for (int j = 0; j + 2 < nyrs_; ++j) wavelengths_[j] = static_cast<int>(meanSegment_[j + 1]);
    const std::span<float> smooth = years(smooth_);
    (void)splines_.spline2(d, smooth, wavelengths_);
    for (int j = 0; j < nyrs_; ++j) d[j] = d[j] - smooth[j];
  }

  const int from = s.tweaks ? lead6_ : 0;
  const int count = s.tweaks ? nafter6_ : nyrs_;
  const std::span<float> v = std::span<float>(absChange_).first(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) v[j] = std::fabs(d[from + j]);
  const ConvergenceStats stats =
      sftest(v, statsWork_, std::span<const int>(depth_).subspan(static_cast<std::size_t>(from)));

  std::array<char, 4> marks{};
  for (int k = 0; k < 4; ++k) {
    const float value = statistic(stats, k);
    marks[k] = ' ';
    if (value < statMinimum_[k]) {
      statMinimum_[k] = value;
      marks[k] = '*';
    }
    statHistory_[k][iterations_ - 1] = value;
  }
  report(Line()
             .at(2)
             .text("Iter ")
             .i(iterations_, 3)
             .text("  Convergence Criteria: ")
             .f(stats.mn1, 13, 8)
             .text(std::string_view(&marks[0], 1))
             .f(stats.md1, 14, 8)
             .text(std::string_view(&marks[1], 1))
             .f(stats.mn2, 14, 8)
             .text(std::string_view(&marks[2], 1))
             .f(stats.md2, 14, 8)
             .text(std::string_view(&marks[3], 1))
             .str());
  return stats;
}

std::optional<SignalFreeEngine::Outcome> SignalFreeEngine::decide(const ConvergenceStats& stats) {
  const RunSettings& s = settings();
  // From the second iteration on: unweighted statistics for the simple
  // curves, depth-weighted ones for the flexible ones; medians or means.
  int which = kUwMean;
  if (iterations_ > 1) {
    const bool simple = entryOption_ == kCurveRegional || entryOption_ == kCurveRawData ||
                        entryOption_ == kCurveNegExp || entryOption_ == kCurveNegExpNonRising ||
                        entryOption_ == kCurveMean;
    which = s.medianTest ? (simple ? kUwMedian : kWtMedian) : (simple ? kUwMean : kWtMean);
  }
  const float criterion = statistic(stats, which);
  int& retry = rerun_->retry;
  if (criterion <= s.tolerance) {
    savedRetry_ = retry;
    retry = 0;
    return Outcome::kConverged;
  }
  if (iterations_ == kMaxIterations) {
    savedRetry_ = retry;
    retry = 0;
    return Outcome::kIterationLimit;
  }
  const float previous = iterations_ > 1 ? statHistory_[which][iterations_ - 2] : criterion;
  if (iterations_ >= kFirstRisingTest && criterion > previous) {
    const bool capitals = profile_.engineCapitalWarnings;
    const Line warning = Line().at(2).text("WARNING: Convergence tests are not monotonic decreasing, Iter:").at(67).i(iterations_, 3);
    const Line warningCaps = Line().at(2).text("WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:").at(67).i(iterations_, 3);
    say("");
    say(capitals ? warningCaps.str() : warning.str());
    report("");
    report(warningCaps.str());
    const std::span<float> ssf = years(out_->signalFree.values.column(0));
    std::copy_n(prevcrn_.begin(), nyrs_, ssf.begin());
    ++retry;
    --iterations_;
    if (retry <= kMaxReruns) return Outcome::kRerun;
    savedRetry_ = kRerunGaveUp;
    say("");
    if (capitals) {
      say(" OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE");
      say(" EVENTUALLY WHEN USING FLEXIBLE DATA-ADAPTIVE CURVE FITS LIKE THE");
      say(" SPLINE OR FRIEDMAN SMOOTHER. BUT NOT THIS TIME. EVEN SO, THE FINAL");
      say(" CONVERGENCE TRACE MAY BE CLOSE ENOUGH TO FLAT TO BE ACCEPTABLE.");
    } else {
      say(" Okay, adding a constant to the data usually results in convergence");
      say(" eventually when using flexible data-adaptive curve fits like the");
      say(" spline or friedman smoother. but not this time. Even so, the final");
      say(" convergence trace may be close enough to flat to be acceptable.");
    }
    say("");
    pause(console_, " Hit return to continue ...");
    return Outcome::kGaveUp;
  }
  std::copy_n(out_->signalFree.values.column(0).begin(), nyrs_, prevcrn_.begin());
  return std::nullopt;
}

}  // namespace tolv
