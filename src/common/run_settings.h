#pragma once

#include <optional>
#include <string>

namespace tolv {

// How indices are formed from measurements and their curves: ratios
// x / curve, or residuals x - curve rescaled to the ratios' mean and spread.
enum class IndexMode { kRatios = 0, kResiduals = 1 };

// Per-year mean of the indices.
enum class MeanChoice { kArithmetic = 1, kBiweight = 2 };

// The lowest value allowed in a per-series curve, set before every run.
inline constexpr float kCurveFloor = 0.02f;

// The dialogue's answers that the engine needs: one data set's run is
// fully described by these plus the loaded series and the pith offsets.
// Defaults are the dialogue's defaults (an empty answer at every question).
// The per-series curve and the regional-curve fit are separate fields;
// `rcsMode` says which one the engine uses.
struct RunSettings {
  // ---- Indices and chronology ----
  IndexMode indexMode = IndexMode::kResiduals;
  bool powered = false;                 // series power-transformed ("PTR" in file names)
  MeanChoice meanChoice = MeanChoice::kBiweight;
  int rbarWindow = 51;                  // running-RBAR window in years; 0: no RBAR stage
  int extraSpline = 1;                  // 0 none, 1 age-dependent, <= -10 percent, >= 10 years
  float tolerance = 0.0001f;            // convergence threshold of the criterion

  // ---- Curves ----
  int curveOption = 8;                  // CurveOption of the per-series curves
  bool rcsMode = false;                 // regional-curve mode: one curve by biological age
  int regionalCurveOption = -2;         // RegionalCurveOption, read only in regional-curve mode
  float alpha = 7.0f;                   // super smoother bass control, 0 to 9
  int stiffness = 50;                   // start wavelength of the age-dependent spline, years
  bool noEndRise = false;               // the age-dependent spline's end may not rise
  int smoothWindow = 0;                 // window of the regional-curve smoothers
  bool pithFlag = false;                // pith offsets in use (shift the biological age)
  float curveFloor = kCurveFloor;       // lowest value of a per-series curve

  // ---- Engine switches (fixed by the batch dialogue) ----
  bool keepCode = false;                // false: oscillating curve codes fall back from iteration 5
  bool rescale = true;                  // signal-free series brought back to their series' mean
  bool highPass = true;                 // age-dependent spline removed from the chronology change
  bool recentre = true;                 // chronologies re-centred to 1, low-depth lead frozen
  bool medianTest = true;               // median (not mean) convergence statistics
  bool tweaks = true;                   // statistics over the years after the low-depth lead
};

// The first setting that the engine cannot run with, named with its value;
// nothing when it can run. Whatever the dialogue lets through is accepted
// (a tolerance of 0 or below only means that the iterations never
// converge; a stiffness below 1 year smooths as the shortest wavelength).
std::optional<std::string> checkRunSettings(const RunSettings& settings);


}  // namespace tolv
