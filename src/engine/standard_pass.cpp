// The standard pass: every series' own curve (in regional-curve mode the
// regional curve's fit at its ages), its indices, their mean as the
// standard chronology and its centring; the leads of low sample depth that
// the later stages use.

#include <algorithm>

#include "engine/calind.h"
#include "engine/signal_free_engine.h"
#include "fitting/moments.h"

namespace tolv {

void SignalFreeEngine::standardPass() {
  const bool firstRun = rerun_->retry == 0;
  const RunSettings& s = settings();
  SeriesSet& set = data();

  workers_.forEachSeries(nseries_, nvalues_, [this](int i, SeriesWorker& w) { fitStandardSeries(i, w); });
  // Regional-curve mode: the first indices of every series are shown.
  if (s.rcsMode) showFirstIndices();
  if (firstRun) files_.writeAndClose(nseries_);
  alignYears();

  const bool showBiweights = biweightPlots() && firstRun;
  Chronology& stdcrn = out_->standard;
  yearMeans(aligned_, stdcrn, showBiweights);
  const std::span<float> crn = years(stdcrn.values.column(0));
  if (firstRun) {
    for (int c = 0; c < 2; ++c) {
      std::copy_n(stdcrn.values.column(c).begin(), nyrs_, out_->standardCopy.values.column(c).begin());
    }
    std::copy_n(depth_.begin(), nyrs_, out_->standardCopy.sampleDepth.begin());
  }
  if (showBiweights) showBiweightSummary(Stage::kStandard);

  if (firstRun) refmean_ = mnsd(crn).mean;
  const std::span<float> rbarInput = rbarcrn_.column(kRbarChronology);
  const std::span<float> depthColumn = rbarstat_.column(RunningRbar::kDepth);
  for (int j = 0; j < nyrs_; ++j) {
    const float v = std::max(crn[j] - refmean_ + 1.0f, 0.0f);
    crn[j] = v;
    rbarInput[j] = v;
    depthColumn[j] = static_cast<float>(depth_[j]);
  }

  findLeads();

  if (firstRun) {
    const float m = mnsd(afterLead1(crn)).mean;
    const std::span<float> iteration0 = out_->iterationChronologies.column(0);
    for (int j = 0; j < nyrs_; ++j) {
      crn[j] = crn[j] - m + 1.0f;
      firstcrn_[j] = crn[j];
      iteration0[j] = crn[j];
    }
  }

  // The signal-free rescaling of the one series that starts in the first
  // year, when a single series leads the data set, is taken over its years
  // after that lead.
  lastFirst_ = -1;
  if (lead1_ > 0) {
    for (int i = 0; i < nseries_; ++i) {
      if (set.years[i].first != first_) continue;
      lastFirst_ = i;
      const int n = seriesLength(i);
      const int c = n - lead1_;
      const std::span<const float> x = set.values.column(i);
      if (c >= 1) {
        lastFirstStart_ = lead1_;
        lastFirstCount_ = c;
        seriesmean_[i] = mnsd(x.subspan(static_cast<std::size_t>(lead1_), static_cast<std::size_t>(c))).mean;
      } else {
        // Mended: a series wholly inside the lead was later rescaled over
        // years it does not have; it is rescaled over all its values, as
        // every other series is.
        lastFirstStart_ = 0;
        lastFirstCount_ = n;
        seriesmean_[i] = mnsd(x.first(static_cast<std::size_t>(n))).mean;
      }
    }
  }

  const float m = mnsd(afterLead1(crn)).mean;
  const std::span<float> ssf = out_->signalFree.values.column(0);
  for (int j = 0; j < nyrs_; ++j) {
    if (s.recentre) crn[j] = crn[j] - m + 1.0f;
    crn[j] = std::max(crn[j], 0.0f);
    prevcrn_[j] = crn[j];
    ssf[j] = crn[j];
  }

  if (firstRun) {
    showCurves(EngineView::kStandardChronology, crn, ones_, ones_, 2, "Indices",
               rawData() ? "Original Non-Variance Stabilized Raw Data Indices"
                         : "Original Non-Variance Stabilized Standard Indices",
               "", "");
  }
}

void SignalFreeEngine::fitStandardSeries(int i, SeriesWorker& w) {
  const RunSettings& s = settings();
  const SeriesSet& set = data();
  const int n = seriesLength(i);
  const std::size_t un = static_cast<std::size_t>(n);
  const std::span<float> x = std::span<float>(w.series).first(un);
  const std::span<float> curve = std::span<float>(w.curve).first(un);
  const std::span<float> idx = std::span<float>(w.index).first(un);
  std::copy_n(set.values.column(i).begin(), n, x.begin());
  seriesmean_[i] = mnsd(x).mean;

  if (s.rcsMode) {
    // Regional-curve mode: the regional fit at the series' ages, unfloored.
    regionalCurveAtAges(i, curve);
  } else {
    const CurveOption code = entryOption_ == kCurveRawData ? kCurveMean : entryOption_;
    (void)w.fitter.curvefits(x, curve, code,
                             CurveFitOptions{.alpha = s.alpha, .ageStiffness = s.stiffness, .noEndRise = s.noEndRise});
    for (float& c : curve) c = std::max(c, s.curveFloor);
  }

  if (rawData()) {
    std::copy(x.begin(), x.end(), idx.begin());
  } else {
    calind(x, curve, idx, s.indexMode);
  }

  const float constant = rerun_->constant;
  const std::span<float> raw = firstRaw_.column(i);
  const std::span<float> crv = firstCurve_.column(i);
  const std::span<float> ind = firstIndex_.column(i);
  const std::span<float> al = aligned_.column(i);
  for (std::size_t j = 0; j < un; ++j) {
    raw[j] = x[j] - constant;
    crv[j] = curve[j] - constant;
    ind[j] = idx[j];
    al[j] = idx[j];
  }

  if (rerun_->retry == 0) {
    files_.formatSeries(set, i, raw.first(un), crv.first(un), idx);
    firstidxsd_[i] = mnsd(idx).sd;
  }
}

void SignalFreeEngine::alignYears() {
  SeriesSet& set = data();
  for (int i = 0; i < nseries_; ++i) {
    const int o = seriesOffset(i);
    if (o <= 0) continue;
    const int n = seriesLength(i);
    for (YearMatrix* m : {&aligned_, &set.values}) {
      const std::span<float> col = m->column(i);
      std::copy_backward(col.begin(), col.begin() + n, col.begin() + o + n);
      std::fill_n(col.begin(), o, kMissingValue);
    }
  }
}

void SignalFreeEngine::findLeads() {
  lead1_ = 0;
  while (lead1_ < nyrs_ && depth_[lead1_] == 1) ++lead1_;
  // Mended: a span of depth 1 throughout left no years after its lead,
  // and the chronologies were centred on a mean over no years; such a span
  // has no lead.
  if (lead1_ == nyrs_) lead1_ = 0;
  lead6_ = 0;
  while (lead6_ < nyrs_ && depth_[lead6_] <= 5) ++lead6_;
  if (lead6_ == nyrs_) lead6_ = lead1_;
  nafter1_ = nyrs_ - lead1_;
  nafter6_ = nyrs_ - lead6_;
  if (lead6_ > 0 && nafter6_ < 20) {
    lead6_ = lead1_;
    nafter6_ = nafter1_;
  }
}

}  // namespace tolv
