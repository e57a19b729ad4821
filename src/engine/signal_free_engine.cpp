#include "engine/signal_free_engine.h"

#include <algorithm>
#include <string>

#include "common/fixed_format.h"
#include "common/working_storage.h"

namespace tolv {

void EngineOutputs::fitYears(int years) {
  for (Chronology* c : {&standard, &standardCopy, &signalFree, &stabilized}) c->fitYears(years);
  iterationChronologies.resize(years, kMaxIterations + 1, 0.0f);
}

SignalFreeEngine::SignalFreeEngine(const ProgramProfile& profile, Console& console, EngineViews& views,
                                   int threads)
    : profile_(profile),
      console_(console),
      views_(views),
      pool_(threads),
      workers_(profile, console, pool_),
      means_(profile, console, pool_),
      rbar_(profile.limits, threads),
      stabilizer_(profile, console),
      splines_(profile, console),
      fitConsole_(console),
      regional_(profile, fitConsole_),
      comint_(commonIntervalRoom(profile)),
      regionalCodes_(kMaxIterations) {
  for (auto& h : statHistory_) h.resize(kMaxIterations);
}

void SignalFreeEngine::fitStorage() {
  const int nyrs = std::max(nyrs_, 0);
  // Per year of the span.
  for (std::vector<float>* v : {&firstcrn_, &meanSegment_, &meanAge_, &prevcrn_, &change_, &absChange_,
                                &statsWork_, &smooth_, &copy_, &result_, &eps1_, &eps2_}) {
    growTo(*v, nyrs);
  }
  growTo(depth_, nyrs);
  growTo(wavelengths_, nyrs);
  // Also the reference line of the convergence plot, one value per
  // iteration, which a short data set has more of than years.
  growTo(zeros_, std::max(nyrs, kMaxIterations), 0.0f);
  growTo(ones_, nyrs, 1.0f);
  growTo(epsLine_, nyrs, kEpsThreshold);
  growTo(noCurve_, nyrs, kNoCurveMark);
  // Per series.
  growTo(firstidxsd_, nseries_);
  growTo(seriesmean_, nseries_);
  growTo(firstYears_, nseries_);
  growTo(lengths_, nseries_);
  growTo(codes_, nseries_ * kMaxIterations);
  // Year by series. The means read every year of the two index matrices:
  // missing outside the series' years, for every call. Every call writes
  // each series' own rows of the copies before it reads them, so a call
  // with the shape of the previous one (a re-run) refills none of them.
  for (YearMatrix* m : {&aligned_, &rescaled_}) m->reshape(nyrs, nseries_, kMissingValue);
  for (YearMatrix* m : {&firstRaw_, &firstCurve_, &firstIndex_, &lastRaw_, &lastCurve_, &lastIndex_}) {
    if (m->rows() != nyrs || m->cols() != nseries_) m->reshape(nyrs, nseries_, kMissingValue);
  }
  rbarcrn_.reshape(nyrs, kRbarChronologyColumns, 0.0f);
  rbarstat_.table.reshape(nyrs, RunningRbar::kColumns, 0.0f);
  biweights_.reshape(nyrs, 4, 1.0f);
  differences_.reshape(nyrs, kMaxIterations + 1, 0.0f);
  // The outputs keep what the first run of the data set wrote for its
  // re-runs, and what the caller passed where a call writes nothing.
  out_->fitYears(nyrs);
  // The values turn year-aligned in place: every column needs the span.
  SeriesSet& set = data();
  if (set.values.rows() < nyrs || set.values.cols() < nseries_) {
    set.values.resize(std::max(set.values.rows(), nyrs), std::max(set.values.cols(), nseries_), kMissingValue);
  }
  files_.fitStorage(nseries_);
  int longest = 0;
  for (int i = 0; i < nseries_; ++i) longest = std::max(longest, seriesLength(i));
  workers_.fitStorage(nseries_, longest);
  splines_.reserve(nyrs);
}

void SignalFreeEngine::sigfree(const EngineRun& run, EngineRerun& rerun, EngineOutputs& out) {
  run_ = &run;
  rerun_ = &rerun;
  out_ = &out;
  try {
    setUp();
    // Regional-curve mode: its set-up dialogue may end the call with a
    // request for other regional-curve options.
    if (!run.settings.rcsMode || regionalCurveSetUp()) {
      standardPass();
      if (rbarOn_) stabilize(Stage::kStandard);
      const Outcome outcome = iterate();
      if (outcome != Outcome::kRerun) finalStage(outcome);
      out.iterations = iterations_;
      for (Chronology* c : {&out.standard, &out.signalFree, &out.stabilized}) {
        std::copy_n(depth_.begin(), nyrs_, c->sampleDepth.begin());
      }
    }
    // The series files are written behind the engine: complete on return.
    files_.finish();
  } catch (...) {
    files_.finishQuietly();
    throw;
  }
  run_ = nullptr;
  rerun_ = nullptr;
  out_ = nullptr;
}

void SignalFreeEngine::say(std::string_view line) { writeLine(console_, line); }

void SignalFreeEngine::report(std::string_view line) { run_->report.writeLine(line); }

void SignalFreeEngine::showCurves(EngineView view, std::span<const float> y1, std::span<const float> y2,
                                  std::span<const float> ref, int refWidth, std::string_view ylab,
                                  std::string_view title, std::string_view leg1,
                                  std::string_view leg2) {
  const std::size_t n = y1.size();
  views_.showCurves(CurvePairView{.view = view,
                                  .y1 = y1,
                                  .y2 = y2.first(n),
                                  .ref = ref.first(n),
                                  .first = first_,
                                  .xlab = "Years",
                                  .ylab = ylab,
                                  .title = title,
                                  .leg1 = leg1,
                                  .leg2 = leg2,
                                  .refWidth = refWidth});
}

void SignalFreeEngine::showBiweightSummary(Stage stage) {
  const bool standard = stage == Stage::kStandard;
  const std::string_view title = !standard   ? "Biweights For Signal Free Chronology"
                                 : rawData() ? "Biweights For Raw Data Chronology"
                                             : "Biweights For Standard Chronology";
  const std::string leg1 =
      Line().text("Iteration: ").i(standard ? 0 : iterations_, 3).text("  hh,med,hl,min biwgts").str();
  views_.showYearColumns(YearColumnsView{.view = standard ? EngineView::kStandardBiweights
                                                          : EngineView::kSignalFreeBiweights,
                                         .x = &biweights_,
                                         .ref = ones_,
                                         .n = nyrs_,
                                         .ncol = 4,
                                         .first = first_,
                                         .xlab = "Years",
                                         .ylab = "Biweights",
                                         .title = title,
                                         .leg1 = leg1,
                                         .leg2 = "",
                                         .kind = standard ? 1 : 2});
}

std::span<float> SignalFreeEngine::years(std::span<float> column) const {
  return column.first(static_cast<std::size_t>(nyrs_));
}

std::span<float> SignalFreeEngine::afterLead1(std::span<float> column) const {
  return column.subspan(static_cast<std::size_t>(lead1_), static_cast<std::size_t>(nafter1_));
}

std::span<float> SignalFreeEngine::range(std::span<float> column) const {
  if (lead6_ > 0) return column.subspan(static_cast<std::size_t>(lead6_), static_cast<std::size_t>(nafter6_));
  return years(column);
}

int SignalFreeEngine::seriesLength(int series) const {
  const YearTable::Row& row = data().years[series];
  return row.span();
}

int SignalFreeEngine::seriesOffset(int series) const { return data().years[series].first - first_; }

}  // namespace tolv
