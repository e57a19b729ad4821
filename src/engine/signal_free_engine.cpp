#include "engine/signal_free_engine.h"

#include <algorithm>
#include <string>

#include "common/fixed_format.h"

namespace tolv {

EngineOutputs::EngineOutputs(const BuildLimits& limits)
    : standard(limits),
      standardCopy(limits),
      signalFree(limits),
      stabilized(limits),
      iterationChronologies(limits.maxYears, kMaxIterations + 1, 0.0f) {}

SignalFreeEngine::SignalFreeEngine(const ProgramProfile& profile, Console& console, EngineViews& views,
                                   int threads)
    : profile_(profile),
      limits_(profile.limits),
      console_(console),
      views_(views),
      pool_(threads),
      workers_(profile, console, pool_),
      means_(profile, console, pool_),
      rbar_(profile.limits, threads),
      stabilizer_(profile, console),
      splines_(profile, console),
      files_(profile.limits.maxSeries),
      fitConsole_(console),
      regional_(profile, fitConsole_),
      comint_(commonIntervalRoom(profile)),
      firstcrn_(static_cast<std::size_t>(limits_.maxYears)),
      firstidxsd_(static_cast<std::size_t>(limits_.maxSeries)),
      aligned_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      rescaled_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      firstRaw_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      firstCurve_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      firstIndex_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      lastRaw_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      lastCurve_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      lastIndex_(limits_.maxYears, limits_.maxSeries, kMissingValue),
      rbarcrn_(limits_.maxYears, kRbarChronologyColumns, 0.0f),
      rbarstat_(limits_),
      biweights_(limits_.maxYears, 4, 1.0f),
      differences_(limits_.maxYears, kMaxIterations + 1, 0.0f),
      meanSegment_(static_cast<std::size_t>(limits_.maxYears)),
      meanAge_(static_cast<std::size_t>(limits_.maxYears)),
      depth_(static_cast<std::size_t>(limits_.maxYears)),
      seriesmean_(static_cast<std::size_t>(limits_.maxSeries)),
      codes_(static_cast<std::size_t>(limits_.maxSeries) * kMaxIterations),
      prevcrn_(static_cast<std::size_t>(limits_.maxYears)),
      change_(static_cast<std::size_t>(limits_.maxYears)),
      absChange_(static_cast<std::size_t>(limits_.maxYears)),
      statsWork_(static_cast<std::size_t>(limits_.maxYears)),
      smooth_(static_cast<std::size_t>(limits_.maxYears)),
      copy_(static_cast<std::size_t>(limits_.maxYears)),
      result_(static_cast<std::size_t>(limits_.maxYears)),
      eps1_(static_cast<std::size_t>(limits_.maxYears)),
      eps2_(static_cast<std::size_t>(limits_.maxYears)),
      wavelengths_(static_cast<std::size_t>(limits_.maxYears)),
      zeros_(static_cast<std::size_t>(limits_.maxYears), 0.0f),
      ones_(static_cast<std::size_t>(limits_.maxYears), 1.0f),
      epsLine_(static_cast<std::size_t>(limits_.maxYears), kEpsThreshold),
      noCurve_(static_cast<std::size_t>(limits_.maxYears), kNoCurveMark),
      history_(limits_),
      firstYears_(static_cast<std::size_t>(limits_.maxSeries)),
      lengths_(static_cast<std::size_t>(limits_.maxSeries)),
      regionalCodes_(kMaxIterations) {
  for (auto& h : statHistory_) h.resize(kMaxIterations);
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
  return row.last - row.first + 1;
}

int SignalFreeEngine::seriesOffset(int series) const { return data().years[series].first - first_; }

}  // namespace tolv
