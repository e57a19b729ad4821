#pragma once

namespace tolv {

// The index-mode answer of the run, which decides the index-mode report
// lines of every data set.
enum class IndexChoice {
  kNotAsked = 0,
  kRatios = 1,
  kResiduals = 2,
  kPoweredResiduals = 3,  // residuals of power-transformed series
};

// What the dialogue carries from one data set of a run to the next, beside
// the RunSettings themselves (which keep the run-level answers).
struct CarryOver {
  IndexChoice indexChoice = IndexChoice::kNotAsked;
  // The data set whose pass answered the run-level questions (mean, window,
  // stabilization, tolerance); 0 until they are answered. Later data sets
  // keep those answers; a different curve fit of that same data set asks
  // them again.
  int runLevelDataSet = 0;
  // What extraSpline gets back at the end of a data set and before a
  // different curve fit of the same data set (the engine may change it
  // during a run): the answer given.
  int extraSplineReset = 1;
  // "Detrend the next data set in the same way?" was answered yes: the
  // next data set keeps the curve choice without the General menu.
  bool sameWay = false;
  // The previous data set ran with pith offsets read from a file. They
  // belong to that file: a data set detrended the same way runs without
  // offsets, and is told so.
  bool previousPithOffsets = false;
};

}  // namespace tolv
