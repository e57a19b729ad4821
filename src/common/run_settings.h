#pragma once

namespace tolv {

// How indices are formed from measurements and their curves.
enum class IndexMode { kRatios = 1, kResiduals = 2 };

// Per-year mean of the indices.
enum class MeanChoice { kArithmetic = 1, kBiweight = 2 };

// The dialogue's answers that the engine needs. Fields are added as the
// dialogue and the engine grow.
struct RunSettings {
  IndexMode indexMode = IndexMode::kRatios;
  bool powerTransform = false;        // spread-level power transformation
  MeanChoice meanChoice = MeanChoice::kBiweight;
  int rbarWindow = 0;                 // running-RBAR window in years; 0: none
  int extraSpline = 1;                // additional stabilization spline code
  float tolerance = 0.0001f;          // convergence threshold
  int curveOption = 0;                // CurveOption (or RegionalCurveOption in RCS mode)
  float alpha = 0.0f;                 // super smoother bass control
  float constant = 0.0f;              // re-run constant added to every value
  char keepCode = 'y';                // one-character engine switches, compared
  char rescale = 'n';                 // with lower-case 'y' and 'n' only
  char highPass = 'y';
  char recentre = 'y';
  char medTest = 'y';
};

}  // namespace tolv
