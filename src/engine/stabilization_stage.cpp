// Running RBAR and the stabilization of a chronology's variance: once for
// the standard chronology after the standard pass, once for the final
// signal-free chronology; the user may add a spline stabilization and
// change it. Also the final detrending of the stabilized signal-free
// chronology that closes the signal-free stage.

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fixed_format.h"
#include "engine/signal_free_engine.h"
#include "fitting/moments.h"

namespace tolv {

namespace {

// Column handed to writePrompt for every yes/no question and for the last menu line, so the
// answers are read at the same place on the console.
constexpr int kPromptColumn = 50;
// Column where the menu codes such as <0>, 1, <-9 and >+9 start, so the codes of one menu line up
// under each other.
constexpr int kMenuCodeColumn = 39;
// The column where the wavelength of a spline legend starts.
constexpr int kSplineLegendColumn = 16;

// Builds the spline legend: the label, then the wavelength right-aligned in five characters from
// column 16. Both the fixed-filter stabilization graph and the final detrending graph use it.
std::string splineLegend(int years) {
  return Line().text("Spline in Yrs:").at(kSplineLegendColumn).i(years, 5).str();
}

// Y, y or an empty answer: yes.
bool isYes(char c) { return c == ' ' || c == 'Y' || c == 'y'; }
// Only N or n counts as no. additionalSpline re-asks on any answer that is neither yes nor no,
// while finalDetrending treats it as acceptance.
bool isNo(char c) { return c == 'N' || c == 'n'; }

}  // namespace

// Runs the RBAR over the aligned indices and writes the RBAR file. It copies the RBAR-adjusted
// chronology into the stabilized column (0 for the standard stage, 1 for the signal-free stage),
// then moves both chronologies to a mean of 1 after the lead. It then repeats the optional spline
// step until the user accepts it or it is switched off.
void SignalFreeEngine::stabilize(Stage stage) {
  const bool standard = stage == Stage::kStandard;
  const bool firstRun = rerun_->retry == 0;
  // The signal-free stage always talks to the user. The standard stage does so only while retry is
  // 0, so re-runs with an added constant pass through it silently.
  const bool shown = !standard || firstRun;
  RunSettings& s = settings();
  const std::span<float> c =
      years((standard ? out_->standard : out_->signalFree).values.column(0));
  const std::span<float> t = years(out_->stabilized.values.column(standard ? 0 : 1));

  if (shown) {
    say("");
    if (!standard) {
      say(" Perform signal free indices running rbar calculations");
    } else {
      say(rawData() ? " Perform raw data indices running rbar calculations"
                    : " Perform standard indices running rbar calculations");
    }
  }

  TextOutput rbarFile;
  const char* suffix = !standard ? "_Ssf_RBAR.txt" : rawData() ? "_Raw_RBAR.txt" : "_Std_RBAR.txt";
  rbarFile.create(base_ + suffix);
  // Consecutive windows overlap by all but one year. The console goes to runbar only on the first
  // run and is null on re-runs.
  const RunbarResult window =
      rbar_.runbar(aligned_, data().years, nseries_, rbarcrn_, rbarstat_, rbarFile,
                   RunbarOptions{.window = s.rbarWindow,
                                 .overlap = s.rbarWindow - 1,
                                 .console = firstRun ? &console_ : nullptr});
  rbarFile.close();
  // The window runbar returns is written back to the settings, so the next call to stabilize
  // starts from it.
  s.rbarWindow = window.window;
  if (shown) showRbar(stage, window.window);

  // The chronology adjusted by the depth-run RBAR is the stabilized one.
  const std::span<float> adjusted = years(rbarcrn_.column(kRbar2Chronology));
  std::copy(adjusted.begin(), adjusted.end(), t.begin());
  // For the signal-free stage only, negatives are zeroed in both t and the RBAR chronology. t is
  // then shifted to the mean refmean_ and clamped at 0. Example: a mean of 0.95 and a refmean_ of
  // 1.02 add 0.07 to every year.
  if (!standard) {
    for (int j = 0; j < nyrs_; ++j) {
      if (t[j] < 0.0f) t[j] = adjusted[j] = 0.0f;
    }
    const float m = mnsd(t).mean;
    for (float& v : t) v = std::max(v - m + refmean_, 0.0f);
  }

  // Both chronologies are shifted so their mean after the first lead is 1. Example: with m1 =
  // 1.08, a value of 1.20 becomes 1.12. Clamping at 0 can leave the mean a little above 1, which
  // the Means2 line shows.
  const float m1 = mnsd(afterLead1(c)).mean;
  const float m2 = mnsd(afterLead1(t)).mean;
  // The means are printed only for the signal-free stage, and only when the profile asks for them.
  const bool means = !standard && profile_.engineStabilizedMeans;
  if (means) {
    say("");
    say(Line().at(2).text("Orig/Stab Means1: ").f(m1, 8, 4).f(m2, 8, 4).str());
  }
  for (int j = 0; j < nyrs_; ++j) {
    c[j] = std::max(c[j] - m1 + 1.0f, 0.0f);
    t[j] = std::max(t[j] - m2 + 1.0f, 0.0f);
  }
  if (means) {
    say(Line()
            .at(2)
            .text("Orig/Stab Means2: ")
            .f(mnsd(afterLead1(c)).mean, 8, 4)
            .f(mnsd(afterLead1(t)).mean, 8, 4)
            .str());
  }

  if (shown) {
    if (standard) {
      showCurves(EngineView::kStabilizedComparison, c, t, ones_, 2, "Indices",
                 rawData() ? "Original Vs. Running RBAR Stabilized Raw Data Indices"
                           : "Original Vs. Running RBAR Stabilized Standard Indices",
                 rawData() ? "Original RAW Chronology" : "Original STD Chronology",
                 rawData() ? "Stable RAW Chronology" : "Stable STD Chronology");
    } else {
      showCurves(EngineView::kStabilizedComparison, c, t, ones_, 2, "Indices",
                 "Original vs. Running RBAR Stabilized Signal Free Indices",
                 rawData() ? "Orig Mean-Adjust RAW" : "Orig Signal Free STD",
                 rawData() ? "Stab Mean-Adjust RAW" : "Stab Signal Free STD");
    }
  }

  while (additionalSpline(stage, t)) askNewExtraSpline(stage);
}

// Plots the two running RBAR series against each other. It then turns each into a running EPS from
// the depth column and plots those in a second view with the same title.
void SignalFreeEngine::showRbar(Stage stage, int window) {
  const bool standard = stage == Stage::kStandard;
  const std::string title = !standard ? "Signal Free Indices Running Correlations"
                            : rawData() ? "Raw Data Indices Running Average Correlations"
                                        : "Standard Indices Running Average Correlations";
  const std::string rbarLegend =
      Line().text("Running RBAR (").i(window, window < 100 ? 2 : 3).text(" Yrs)").str();
  showCurves(EngineView::kRunningRbar, years(rbarstat_.column(RunningRbar::kRbar1)),
             rbarstat_.column(RunningRbar::kRbar2), noCurve_, 2, "RBAR", title, rbarLegend,
             standard ? " Constant Sample RBAR" : "Constant Sample RBAR");

  const std::span<const float> depth = rbarstat_.column(RunningRbar::kDepth);
  const std::span<const float> r1 = rbarstat_.column(RunningRbar::kRbar1);
  const std::span<const float> r2 = rbarstat_.column(RunningRbar::kRbar2);
  for (int j = 0; j < nyrs_; ++j) {
    eps1_[j] = expressedPopulationSignal(depth[j], r1[j]);
    eps2_[j] = expressedPopulationSignal(depth[j], r2[j]);
  }
  // The EPS legend overwrites the first 14 characters of the RBAR legend.
  const std::string epsLegend = " Running EPS (" + rbarLegend.substr(14);
  showCurves(EngineView::kRunningEps, years(eps1_), eps2_, epsLine_, 2, "EPS", title, epsLegend,
             "  Constant Sample EPS");
}

// Works on copies of t. It returns true only when the user rejects the spline, which makes
// stabilize ask for a new setting. t is overwritten only when the result is accepted, or silently
// on standard re-runs, so every new try starts from the RBAR-stabilized values.
bool SignalFreeEngine::additionalSpline(Stage stage, std::span<float> t) {
  const bool standard = stage == Stage::kStandard;
  const int extra = settings().extraSpline;
  const std::span<float> copy = years(copy_);
  const std::span<float> result = years(result_);
  const std::span<float> smooth = years(smooth_);
  std::copy(t.begin(), t.end(), copy.begin());
  std::copy(t.begin(), t.end(), result.begin());

  if (extra != 0) {
    const std::span<const int> depth = std::span<const int>(depth_).first(static_cast<std::size_t>(nyrs_));
    int wavelength = 0;
    // Code 1 selects the age-dependent stabit. Any other nonzero code goes to stabit1 with the
    // code itself, which also returns the wavelength used for the report and the legend.
    if (extra == 1) {
      stabilizer_.stabit(copy, smooth, result, depth);
    } else {
      wavelength = stabilizer_.stabit1(copy, smooth, result, depth, extra).wavelength;
    }
    if (standard) {
      report("");
      report(extra == 1 ? Line().at(2).text("DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED").str()
                        : Line()
                              .at(2)
                              .text("FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED: ")
                              .i(wavelength, 4)
                              .str());
    }
    // The spline graph appears for the signal-free stage always, and for the standard stage only
    // on the first run.
    if (!standard || rerun_->retry == 0) {
      showCurves(EngineView::kStabilizationSpline, copy, smooth, zeros_, 1, "Indices",
                 standard ? "Spline Detrending of Running RBAR Stabilized Indices"
                          : "Spline Detrending of RBAR Stabilized Signal Free Indices",
                 "  Absolute Differences",
                 extra == 1 ? std::string("Age-Dependent Spline") : splineLegend(wavelength));
    }
  }

  // The stabilized result is moved to a mean of 1 after the lead and clamped at 0. When extra is 0
  // this result is discarded.
  const float m3 = mnsd(afterLead1(result)).mean;
  for (float& v : result) v = std::max(v - m3 + 1.0f, 0.0f);
  if (extra == 0) return false;
  // On re-runs the standard stage takes the spline result without asking.
  if (standard && rerun_->retry != 0) {
    std::copy(result.begin(), result.end(), t.begin());
    return false;
  }

  const bool raw = rawData();
  showCurves(EngineView::kStabilizationChoice, t, result, ones_, 2, "Indices",
             standard ? (raw ? "RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices"
                             : "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices")
                      : "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices",
             raw ? "RBAR Stablized RAW Crn" : standard ? "RBAR Stablized STD Crn" : "RBAR Stablized SSF Crn",
             raw ? "DETR Stablized RAW Crn" : standard ? "DETR Stablized STD Crn" : "DETR Stablized SSF Crn");

  // Repeats until the answer is yes (Y, y or blank) or no. Any other answer prints the hint and
  // asks again.
  for (;;) {
    say("");
    writePrompt(console_, "Happy with this spline stabilization? <Y>/N", kPromptColumn);
    const char answer = firstChar(readAnswer(console_));
    if (isYes(answer)) {
      std::copy(result.begin(), result.end(), t.begin());
      return false;
    }
    if (isNo(answer)) return true;
    say("");
    say(Line()
            .at(2)
            .text(standard ? profile_.engineStandardHint : "Y or <RET> for Yes or N for no, okay?")
            .str());
  }
}

// Reads an integer with 0 as the default. Missing values and the codes 2..9 and -9..-1 are
// refused. Accepted codes are 0 (none), 1 (age-dependent), ≤ -10 (percent of length) and ≥ 10
// (years). A change made in the standard stage is also logged to the report.
void SignalFreeEngine::askNewExtraSpline(Stage stage) {
  for (;;) {
    say("");
    say(" Additional spline variance stabilization?");
    say(Line().at(2).text("No additional spline stabilization").at(kMenuCodeColumn).text("<0>").str());
    say(Line().at(2).text("Age-dependent spline stabilization").at(kMenuCodeColumn).text(" 1").str());
    say(Line().at(2).text("Smoothing spline (percent N cutoff)").at(kMenuCodeColumn).text("<-9").str());
    writePrompt(console_,
                Line().at(2).text("Smoothing spline (fixed Yrs cutoff)").at(kMenuCodeColumn).text(">+9").str(),
                kPromptColumn, 1);
    const IntAnswer answer = readIntAnswer(console_, 0);
    // An unreadable or missing value shows the menu again.
    if (!answer.value) continue;
    const int v = *answer.value;
    // 0 none, 1 age-dependent, at most -10 or at least 10 a spline.
    if ((v >= 2 && v <= 9) || (v >= -9 && v <= -1)) continue;
    settings().extraSpline = v;
    if (stage == Stage::kStandard) {
      const std::string stars = Line().at(2).text(std::string(55, '*')).str();
      report("");
      report(stars);
      report("");
      report(Line().at(2).text("DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: ").i(v, 5).str());
      report("");
      report(stars);
    }
    return;
  }
}

// Asks with No as the default; only Y or y goes on. The user can then refit the spline of
// stabilized column 1 until they are happy with the result.
void SignalFreeEngine::finalDetrending() {
  say("");
  writePrompt(console_, "Final RCS chronology detrending? Y/<N>", kPromptColumn);
  const char answer = firstChar(readAnswer(console_));
  if (answer != 'Y' && answer != 'y') return;

  const std::span<float> t = years(out_->stabilized.values.column(1));
  const std::span<float> copy = years(copy_);
  const std::span<float> smooth = years(smooth_);
  const std::span<float> result = years(result_);
  for (;;) {
    int wavelength = 0;
    for (;;) {
      say("");
      say(" Okay, enter spline detrending in years");
      say(Line().at(2).text("Smoothing spline (percent N cutoff)").at(kMenuCodeColumn).text("<-9").str());
      writePrompt(console_,
                  Line().at(2).text("Smoothing spline (fixed Yrs cutoff)").at(kMenuCodeColumn).text(">+9").str(),
                  kPromptColumn, 1);
      // Only a value outside -9..9 is taken, so 0 and 1, which the stabilization menu accepts, are
      // refused here.
      if (readFreeAnswer(console_, wavelength) == FreeReadStatus::kValue &&
          (wavelength < -9 || wavelength > 9)) {
        break;
      }
    }
    // A negative code is a percentage of the span. Example: -50 with nyrs_ = 300 gives |-0.5 ×
    // 300| = 150 years.
    if (wavelength <= -10) {
      // A percentage of the span's length.
      wavelength = static_cast<int>(
          std::fabs(static_cast<float>(wavelength) / 100.0f * static_cast<float>(nyrs_)));
    }
    std::copy(t.begin(), t.end(), copy.begin());
    (void)splines_.spline(copy, smooth, wavelength);
    const std::string legend = splineLegend(wavelength);
    showCurves(EngineView::kFinalDetrendingSpline, copy, smooth, ones_, 1, "Indices",
               "Final Detrending of the RCS Signal Free Indices", " RCS tree-ring indices", legend);
    const float m = mnsd(afterLead1(t)).mean;
    // The spline residuals are added back to the mean of t after the lead, so the level is kept.
    // Example: copy 1.3, smooth 1.1 and a mean of 1.0 give 1.2.
    for (int j = 0; j < nyrs_; ++j) result[j] = copy[j] - smooth[j] + m;
    showCurves(EngineView::kFinalDetrendingResult, copy, result, ones_, 2, "Indices",
               "Final Detrending of the RCS Signal Free Chronology", "Original RCS Crn", "Detrended RCS Crn");
    writePrompt(console_, "Happy with the final RCS detrending? <Y>/N", kPromptColumn);
    // Any answer other than N or n accepts, a blank one included.
    if (!isNo(firstChar(readAnswer(console_)))) break;
  }
  // Reached only after acceptance; the detrended values replace stabilized column 1.
  std::copy(result.begin(), result.end(), t.begin());
}

}  // namespace tolv
