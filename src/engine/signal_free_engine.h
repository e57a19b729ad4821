#pragma once

// The signal-free engine: standardizes one loaded data set with its run
// settings. One call runs, in this order (one file per stage):
//   set-up                 engine_setup.cpp
//   standard pass          standard_pass.cpp
//   stabilization stage    stabilization_stage.cpp (standard chronology)
//   signal-free iterations signal_free_iterations.cpp (may end the call
//                          with a re-run request)
//   final stage            final_stage.cpp (with the signal-free
//                          stabilization and the final detrending question)
// The signal-free method: Melvin and Briffa (2008), Dendrochronologia 26:
// 71-86; running RBAR stabilization: Osborn, Briffa and Jones (1997),
// Dendrochronologia 15: 89-99.
//
// Regional-curve mode (regional_curve_mode.cpp) plugs in at four places,
// marked "Regional-curve mode" in the stage files: its set-up dialogue
// before the standard pass (which may end the call with
// EngineRerun::askRcs), the regional curve in place of the per-series
// fits of the standard pass and of every iteration, its file and history
// plots at the start of the final stage. The final detrending question
// closes the signal-free stabilization for option -2 or 6 in either mode.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/regional_curve_history.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "common/year_matrix.h"
#include "engine/engine_views.h"
#include "engine/regional_curve.h"
#include "engine/series_output_files.h"
#include "engine/series_workers.h"
#include "engine/year_means.h"
#include "fitting/common_interval.h"
#include "fitting/convergence_stats.h"
#include "fitting/running_rbar.h"
#include "fitting/smoothing_spline.h"
#include "fitting/variance_stabilization.h"
#include "fitting/worker_pool.h"

namespace tolv {

// Most signal-free iterations of one call.
inline constexpr int kMaxIterations = 100;
// Re-runs with a constant the engine asks for; one more failure gives up.
inline constexpr int kMaxReruns = 10;
inline constexpr int kRerunGaveUp = 11;
// Rising convergence statistics count from this iteration on.
inline constexpr int kFirstRisingTest = 7;

// The re-run record of one call, kept by the caller between the calls of
// one data set.
struct EngineRerun {
  // In: re-runs already made for this data set (0 on a first run). Out:
  // 0 converged or 100 iterations made; 1 to 10 the statistics rose, run
  // again with constant 0.1 x retry (results incomplete); 11 gave up after
  // the tenth re-run (results complete).
  int retry = 0;
  // In: the constant the caller added to every value for this run;
  // subtracted again before values are written to files.
  float constant = 0.0f;
  // In: this call follows a request for other regional-curve options (the
  // set-up plot is skipped). Out: such a request; the call ended early.
  bool askRcs = false;
};

// What one call fills for its caller. Per-year rows 0..nyrs-1 stand for
// the years of the data set's span; every chronology carries the sample
// depth.
struct EngineOutputs {
  // Rows for a span of `years` years, keeping the values of the rows they
  // had (see Chronology::fitYears).
  void fitYears(int years);

  Chronology standard;      // stdcrn: the standard chronology and its spread
  Chronology standardCopy;  // stdcopy: stdcrn right after its mean, first run only
  Chronology signalFree;    // ssfcrn: the signal-free chronology
  Chronology stabilized;    // stbcrn: stabilized standard (0) and signal-free (1);
                            // written only with a running-RBAR window
  YearMatrix iterationChronologies;  // itercrn: column k = iteration k (0: standard)
  int iterations = 0;
};

// One call's data: the loaded series (series-aligned on entry, with the
// re-run constant already added; year-aligned on return), the settings
// (curveOption 0 comes back as 6, rbarWindow made odd, extraSpline as the
// user settled it; in regional-curve mode regionalCurveOption, alpha and
// smoothWindow as the regional curve wrote them back), the pith offsets
// (used with settings.pithFlag), the data set's output base (the engine's
// files are named from it) and the report file.
struct EngineRun {
  SeriesSet& data;
  RunSettings& settings;
  std::span<const int> pith;
  std::string_view outputBase;
  TextOutput& report;
};

// The console of the regional-curve fits in an engine run: their messages
// reach the user's console, but their pauses do not wait. The simplex
// fits pause where they stop at their evaluation limit, which depends on
// the data (a noise-free curve always reaches it); a run answered from a
// script would lose the next answer to that pause, or wait for ever.
class NonWaitingConsole final : public Console {
 public:
  explicit NonWaitingConsole(Console& console) : console_(console) {}
  std::optional<std::string> readLine() override { return std::string(); }

 private:
  void show(std::string_view text) override { console_.write(text); }
  void showError(std::string_view text) override { console_.writeError(text); }

  Console& console_;
};

// The engine with all its working storage. The storage grows to the
// largest data set of the run at the set-up of a call and is reused after
// that; nothing is allocated in the signal-free iterations. It keeps from
// a first run (retry 0) to the re-runs of the same data set the first
// run's chronology, index spreads and reference mean.
class SignalFreeEngine {
 public:
  // threads <= 0: workerThreads(), the processors the run may use.
  SignalFreeEngine(const ProgramProfile& profile, Console& console, EngineViews& views,
                   int threads = 0);

  void sigfree(const EngineRun& run, EngineRerun& rerun, EngineOutputs& out);

  // After a call: the indices of the last iteration, year-aligned, with
  // kMissingValue outside every series' years.
  const YearMatrix& lastIndices() const { return aligned_; }

  // After a call: the convergence statistics of iteration k (1-based, up
  // to the iterations made; the report file prints them to 8 decimals).
  ConvergenceStats iterationStatistics(int k) const;

  // After a call in per-series mode: the curve code series i (0-based)
  // was fitted with in iteration k (1-based, up to the iterations made),
  // after the oscillation fallback.
  int curveCode(int series, int k) const;

 private:
  enum class Stage { kStandard, kSignalFree };
  enum class Outcome { kConverged, kIterationLimit, kGaveUp, kRerun };

  // ---- set-up (engine_setup.cpp)
  void setUp();
  // The working storage and the outputs for the data set of the call.
  void fitStorage();
  // The chronology of x's indices with the run's mean; robsum's weight
  // summary into biweights_ when asked.
  void yearMeans(const YearMatrix& x, Chronology& chronology, bool weightSummary);
  // Per-year mean of a value put into every year of each series.
  void seriesYearMean(std::span<float> mean, float (*value)(int ring, int count));

  // ---- standard pass (standard_pass.cpp)
  void standardPass();
  void fitStandardSeries(int series, SeriesWorker& worker);
  void alignYears();
  void findLeads();

  // ---- stabilization (stabilization_stage.cpp)
  void stabilize(Stage stage);
  void showRbar(Stage stage, int window);
  bool additionalSpline(Stage stage, std::span<float> target);
  void askNewExtraSpline(Stage stage);
  void finalDetrending();

  // ---- iterations (signal_free_iterations.cpp)
  Outcome iterate();
  // Series i's measurements freed of the chronology into sf (its n values).
  void signalFreeSeries(int series, std::span<float> sf);
  void fitSignalFreeSeries(int series, SeriesWorker& worker);
  ConvergenceStats changeStatistics();
  // The outcome that ends the loop, or nothing for another iteration.
  std::optional<Outcome> decide(const ConvergenceStats& stats);

  // ---- regional-curve mode (regional_curve_mode.cpp)
  // The set-up dialogue; false when the user asked for other options.
  bool regionalCurveSetUp();
  const RegionalCurve& fitRegionalCurve(const YearMatrix& values, RegionalCurveOption& code);
  void storeRegionalCurve(int firstAge);
  void showRegionalCurve();  // with title_
  void warnIfRegionalFitNotPositive();
  // The regional fit at the ages of series i's n values.
  void regionalCurveAtAges(int series, std::span<float> curve) const;
  void showFirstIndices();
  void regionalCurveIteration();
  void regionalIndices(int series, SeriesWorker& worker);
  void regionalCurveResults();
  YearMatrix& regionalInput() { return lastRaw_; }

  // ---- final stage (final_stage.cpp)
  void finalStage(Outcome outcome);
  // Per-series mode: how the series, curves and indices changed.
  void showSeriesChanges();
  void reportOutcome(Outcome outcome);
  void finalScale();
  void rescaleStabilized();
  void showIterationHistory();

  // ---- shared helpers (signal_free_engine.cpp)
  void say(std::string_view line);             // console line
  void report(std::string_view line);
  void showCurves(EngineView view, std::span<const float> y1, std::span<const float> y2,
                  std::span<const float> ref, int refWidth, std::string_view ylab,
                  std::string_view title, std::string_view leg1, std::string_view leg2);
  // The weight summary of the biweight means per year (biweights_) of the
  // standard or the final signal-free chronology, in the programs that
  // plot it.
  void showBiweightSummary(Stage stage);
  bool biweightPlots() const {
    return profile_.engineBiweightPlots && settings().meanChoice == MeanChoice::kBiweight;
  }
  std::span<float> years(std::span<float> column) const;  // rows 0..nyrs-1
  std::span<float> afterLead1(std::span<float> column) const;
  std::span<float> range(std::span<float> column) const;  // the final stage's range
  bool rawData() const { return entryOption_ == 0; }
  // The code in use: the regional curve's in regional-curve mode.
  int& option() const {
    return settings().rcsMode ? settings().regionalCurveOption : settings().curveOption;
  }
  bool ratios() const { return settings().indexMode == IndexMode::kRatios; }
  int seriesLength(int series) const;
  int seriesOffset(int series) const;
  RunSettings& settings() const { return run_->settings; }
  SeriesSet& data() const { return run_->data; }

  const ProgramProfile& profile_;
  Console& console_;
  EngineViews& views_;
  WorkerPool pool_;
  SeriesWorkers workers_;
  YearMeans means_;
  RunningRbarCalculator rbar_;
  VarianceStabilizer stabilizer_;
  SmoothingSpline splines_;
  SeriesOutputFiles files_;
  NonWaitingConsole fitConsole_;
  RegionalCurveBuilder regional_;
  CommonIntervalLister comint_;

  // The call in progress.
  const EngineRun* run_ = nullptr;
  EngineRerun* rerun_ = nullptr;
  EngineOutputs* out_ = nullptr;
  int nseries_ = 0;
  int first_ = 0;  // F: first year of the span
  int nyrs_ = 0;
  long long nvalues_ = 0;
  int entryOption_ = 0;
  bool rbarOn_ = false;
  std::string base_;  // output base of the data file's name
  int lead1_ = 0;     // leading years of depth 1
  int lead6_ = 0;     // leading years of depth 5 or less
  int nafter1_ = 0;
  int nafter6_ = 0;
  int lastFirst_ = -1;       // the last series starting in year F, when lead1 > 0
  int lastFirstStart_ = 0;   // its values rescaled on their own: [start, start + count)
  int lastFirstCount_ = 0;
  int savedRetry_ = 0;
  int iterations_ = 0;

  // Kept from a first run to its re-runs.
  std::vector<float> firstcrn_;     // centred standard chronology of the first run
  std::vector<float> firstidxsd_;   // per series: spread of its first-run indices
  float refmean_ = 0.0f;

  // Working storage.
  YearMatrix aligned_;      // indices (year-aligned after the standard pass)
  YearMatrix rescaled_;     // indices after their spread rescaling, year-aligned
  YearMatrix firstRaw_, firstCurve_, firstIndex_;  // first pass, series-aligned
  // Last iteration, series-aligned (per-series mode). Regional-curve
  // mode keeps no such copies; lastRaw_ holds its curve's input instead:
  // every series' signal-free values (regionalInput()).
  YearMatrix lastRaw_, lastCurve_, lastIndex_;
  YearMatrix rbarcrn_;      // runbar's chronology columns
  RunningRbar rbarstat_;
  YearMatrix biweights_;    // robsum's weight summary, 4 columns
  YearMatrix differences_;  // per iteration: the chronology change; then the splines
  std::vector<float> meanSegment_;  // mean segment length per year
  std::vector<float> meanAge_;      // mean tree age per year
  std::vector<int> depth_;
  std::vector<float> seriesmean_;
  std::vector<int> codes_;          // series x kMaxIterations: curve code per iteration
  std::vector<float> prevcrn_;
  std::vector<float> change_;       // this iteration's change
  std::vector<float> absChange_;
  std::vector<float> statsWork_;
  std::vector<float> smooth_;       // a smooth curve of the span
  std::vector<float> copy_;         // a chronology copy
  std::vector<float> result_;       // a stabilized or detrended chronology
  std::vector<float> eps1_, eps2_;
  std::vector<int> wavelengths_;    // stiffv
  std::vector<float> zeros_, ones_, epsLine_, noCurve_;
  std::array<std::vector<float>, 4> statHistory_;  // UW MN, UW MD, WT MN, WT MD
  std::array<float, 4> statMinimum_{};

  // Regional-curve mode.
  RegionalCurveHistory history_;
  std::vector<int> firstYears_, lengths_;  // per series, for the common-interval listing
  std::vector<RegionalCurveOption> regionalCodes_;  // per iteration: every series' code
  bool keepPlot_ = true;  // per-series and per-iteration plots wanted
  int ageLimit_ = 0;      // truncation age of the regional curve, 0 none
  int setUpNage_ = 0;     // the initial curve's largest age
  std::string title_;     // the regional-curve plots' title last set
};

}  // namespace tolv
