// Set-up of every call: the output base, the mean segment length and
// mean tree age per year with the sample depth, the first plot and the
// standard-pass files.

#include <algorithm>

#include "common/output_names.h"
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

  // Every year of a series gets its length, then its ring numbers; the
  // rest of the column stays missing (the means rely on it).
  seriesYearMean(meanSegment_, [](int, int count) { return static_cast<float>(count); });
  seriesYearMean(meanAge_, [](int ring, int) { return static_cast<float>(ring + 1); });
  // The iterations write the rescaled indices over each series' own years
  // only; the rest of their matrix stays missing for the whole call.
  for (int i = 0; i < nseries_; ++i) {
    const std::span<float> col = rescaled_.column(i);
    std::fill_n(col.begin(), seriesOffset(i), kMissingValue);
    std::fill(col.begin() + seriesOffset(i) + seriesLength(i), col.begin() + nyrs_, kMissingValue);
  }

  if (!rerun_->askRcs && rerun_->retry == 0) {
    showCurves(EngineView::kSegmentLengthAndAge, years(meanSegment_), years(meanAge_), zeros_, 0, "Years",
               "Mean Segment Length And Mean Tree Age", " Mean Segment Length", "Mean Approx Tree Age");
  }

  base_ = dataFileBase(run_->dataFileName);
  if (rerun_->retry == 0) {
    files_.beginPass(base_, SeriesPass::kStandard, settings(), set.titles, !rawData());
  }
}

void SignalFreeEngine::seriesYearMean(std::span<float> mean, float (*value)(int ring, int count)) {
  for (int i = 0; i < nseries_; ++i) {
    const std::span<float> col = aligned_.column(i);
    const int o = seriesOffset(i);
    const int n = seriesLength(i);
    std::fill_n(col.begin(), o, kMissingValue);
    for (int j = 0; j < n; ++j) col[static_cast<std::size_t>(o + j)] = value(j, n);
    std::fill(col.begin() + o + n, col.begin() + nyrs_, kMissingValue);
  }
  means_.robsum(aligned_, data().years, nseries_, nyrs_,
                RobsumOptions{.choice = MeanChoice::kArithmetic, .firstYear = first_},
                RobsumOutputs{.mean = mean, .sd = result_, .count = depth_, .ratio = {}, .weightSummary = {}});
}

void SignalFreeEngine::yearMeans(const YearMatrix& x, MeanChoice choice, Chronology& chronology,
                                 bool weightSummary) {
  RobsumOutputs out{.mean = chronology.values.column(0),
                    .sd = chronology.values.column(1),
                    .count = depth_,
                    .ratio = {},
                    .weightSummary = {}};
  if (weightSummary) {
    for (int c = 0; c < 4; ++c) out.weightSummary[static_cast<std::size_t>(c)] = biweights_.column(c);
  }
  means_.robsum(x, data().years, nseries_, nyrs_, RobsumOptions{.choice = choice, .firstYear = first_}, out);
}

}  // namespace tolv
