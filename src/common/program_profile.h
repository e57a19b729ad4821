#pragma once

#include <string_view>

#include "common/build_limits.h"

namespace tolv {

enum class ProgramKind { kBatch, kSingle };

// ---- Run dialogue -------------------------------------------------------
// Where the two programs' shared dialogue pieces (index mode, series
// processing, curve-fit menus, run-level questions) differ in text or
// behaviour. Defaults are the batch program's.
struct RunDialogueProfile {
  // Index-mode and power prompts offer S and T in angle brackets, and an
  // empty answer takes them; without defaults an empty index-mode answer
  // is an error and an empty power answer means no transformation.
  bool indexModeDefaults = true;
  // "ADAPTIVE POWER TRANSFORMATIONS APPLIED TO THE TREE-RING DATA" in the
  // report right after the index-mode line.
  bool reportsPowerChoice = true;
  // An inadmissible mean answer ends the run abnormally; otherwise the
  // message and the question again.
  bool inadmissibleMeanEndsRun = true;
  // The additional-stabilization lines of the report.
  bool reportsExtraSpline = true;
  // Console heading of the statistics after a censoring.
  std::string_view censoredHeading = "Censored Data Set";
  // Report heading of the curve-option line.
  std::string_view curveReportHeading = "CURVE FIT OPTION AT THE BEGINNING:";
  // Option 8's report line names the end-rise choice and ends in " YEARS";
  // otherwise one "AGE-DEPENDENT SPLINE SMOOTHING AND START:" line.
  bool endRiseInCurveReport = true;
  // The RCS menu's age-dependent spline line, and the first letter of its
  // lowess and median window questions ("Enter" or "enter").
  std::string_view rcsSplineMenuLine = "  -2:  age-dependent spline smoothing";
  char rcsWindowPromptInitial = 'E';

  // ---- Single-file program's own questions ----
  // After the tolerance, ask whether to use the faster convergence criteria
  // (chronologies re-centred to 1, median changes, low-depth lead left
  // out); without the question they are always used.
  bool asksConvergenceCriteria = false;

  // ---- Curve-option lines and the regional-curve questions ----
  // The curve-option lines follow the General menu's answer before any
  // regional-curve question, so regional-curve standardization chosen
  // there while the engine's request for other options is pending (after
  // "x" in the RCS menu) is reported too. Otherwise the lines follow the
  // menu's questions, and that choice leads to the RCS menu, whose answer
  // runs the engine at once without them.
  bool curveLinesBeforeRegionalQuestions = false;
};

// ---- Re-run loop and outputs ---------------------------------------------
// Where the run of a data set's engine with its re-runs, and the outputs
// after it, differ between the programs. Defaults are the batch program's.
struct RunOutputsProfile {
  // The re-run constant's lines (the constant follows at column 63) and
  // the console line before the first run.
  std::string_view constantConsoleText = "Constant added to all measurements to aid convergence: ";
  std::string_view constantReportText = "CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE: ";
  std::string_view beginText = "Okay, let us begin:";
  // After the runs: the spectra, then "Want to try a different curve fit
  // option?" (a yes runs the data set again with another fit), then the
  // chronology files with the collection entries and "Detrend the next
  // data set in the same way?". Otherwise: the chronology files, then the
  // spectra, and nothing more.
  bool spectraThenFitQuestions = true;
};

// Everything that differs between the two programs. Each main picks one
// profile and hands it down; shared routines read it instead of being
// copied per program.
struct ProgramProfile {
  ProgramKind kind = ProgramKind::kBatch;
  BuildLimits limits;
  std::string_view programName;  // the executable's name
  std::string_view versionTag;   // in the banner, report names, end texts
  std::string_view creationDate; // banner date line
  std::string_view postscriptGeometry;  // geometry of saved PostScript plots
  int spectrumRows = 2001;       // rows of the SpectrumTable

  // ---- Signal-free engine ----
  bool engineBiweightPlots = false;    // spaghetti plots of each year's biweight weights
  bool engineStabilizedMeans = false;  // "Orig/Stab Means" lines of the signal-free stabilization
  bool engineCapitalWarnings = false;  // rising-statistics warning and give-up texts in capitals
  // The re-ask hint of the standard stabilization question.
  std::string_view engineStandardHint = "Y or <RET> for Yes or N for No, okay?";

  // ---- Run dialogue ----
  RunDialogueProfile dialogue;

  // ---- Re-run loop and outputs ----
  RunOutputsProfile runs;

  bool isBatch() const { return kind == ProgramKind::kBatch; }
};

const ProgramProfile& batchProfile();
const ProgramProfile& singleProfile();

// Directory text the programs put into the "plplot_lib" variable at start-up.
inline constexpr std::string_view kPlplotLibPath = "/Applications/PLPLOT_DATA";

// Geometry of the X11 plot window, the same in both programs.
inline constexpr std::string_view kWindowGeometry = "1000x600";

}  // namespace tolv
