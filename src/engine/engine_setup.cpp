// Set-up of every call: the output base, the mean segment length and
// mean tree age per year with the sample depth, the first plot and the
// standard-pass files.

#include <algorithm>

#include "engine/signal_free_engine.h"

namespace tolv {

void SignalFreeEngine::setUp() {
  const SeriesSet& set = data();
  nseries_ = set.count;
  first_ = set.summary().first;
  nyrs_ = set.summary().last - first_ + 1;
  entryOption_ = option();
  rbarOn_ = settings().rbarWindow != 0;
  nvalues_ = 0;
  for (int i = 0; i < nseries_; ++i) nvalues_ += seriesLength(i);
  iterations_ = 0;
  means_.forgetOrder();

  // The two index matrices start the call as missing; every year of a
  // series gets its length, then its ring numbers, and the rest of its
  // column stays missing (the means rely on it), as does the rest of its
  // column of rescaled indices, which the iterations write over the
  // series' own years only.
  fitStorage();
  seriesYearMean(meanSegment_, [](int, int count) { return static_cast<float>(count); });
  seriesYearMean(meanAge_, [](int ring, int) { return static_cast<float>(ring + 1); });

  if (!rerun_->askRcs && rerun_->retry == 0) {
    showCurves(EngineView::kSegmentLengthAndAge, years(meanSegment_), years(meanAge_), zeros_, 0, "Years",
               "Mean Segment Length And Mean Tree Age", " Mean Segment Length", "Mean Approx Tree Age");
  }

  base_ = run_->outputBase;
  if (rerun_->retry == 0) {
    files_.beginPass(base_, SeriesPass::kStandard, settings(), set.titles, !rawData());
  }
}

void SignalFreeEngine::seriesYearMean(std::span<float> mean, float (*value)(int ring, int count)) {
  workers_.forEachSeries(nseries_, nvalues_, [this, value](int i, SeriesWorker&) {
    const std::span<float> col = aligned_.column(i).subspan(static_cast<std::size_t>(seriesOffset(i)));
    const int n = seriesLength(i);
    for (int j = 0; j < n; ++j) col[static_cast<std::size_t>(j)] = value(j, n);
  });
  means_.robsum(aligned_, data().years, nseries_, nyrs_,
                RobsumOptions{.choice = MeanChoice::kArithmetic, .firstYear = first_},
                RobsumOutputs{.mean = mean, .sd = result_, .count = depth_, .ratio = {}, .weightSummary = {}});
}

void SignalFreeEngine::yearMeans(const YearMatrix& x, Chronology& chronology, bool weightSummary) {
  RobsumOutputs out{.mean = chronology.values.column(0),
                    .sd = chronology.values.column(1),
                    .count = depth_,
                    .ratio = {},
                    .weightSummary = {}};
  if (weightSummary) {
    for (int c = 0; c < 4; ++c) out.weightSummary[static_cast<std::size_t>(c)] = biweights_.column(c);
  }
  means_.robsum(x, data().years, nseries_, nyrs_,
                RobsumOptions{.choice = settings().meanChoice, .firstYear = first_}, out);
}

}  // namespace tolv
