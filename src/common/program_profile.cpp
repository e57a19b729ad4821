/*
 * Builds the two fixed profiles that each program's main picks from. Each is a function-local
 * static, built on the first call and returned by reference, so every caller shares one object for
 * the life of the program. The batch profile sets only its identity, limits and sizes and leaves
 * the engine flags, dialogue and run texts at their struct defaults, which are the batch
 * program's. The single-file profile overrides those fields where that program differs.
 */
#include "common/program_profile.h"

namespace tolv {

const ProgramProfile& batchProfile() {
  // Designated initializers must follow the declaration order of ProgramProfile's members, so a
  // field added to the struct goes in the same place here.
  static const ProgramProfile profile{
      .kind = ProgramKind::kBatch,
      .limits = BuildLimits{.maxYears = 6000, .maxSeries = 3000},
      .programName = "Tolvenard_2019_batch",
      .versionTag = "TolvenardsBatch",
      .creationDate = "02/12/2019",
      .postscriptGeometry = "600x800",
      .spectrumRows = 2001,
      .dialogue = {},
      .runs = {},
  };
  return profile;
}

const ProgramProfile& singleProfile() {
  // Every dialogue and runs field is spelled out here, including ones equal to their defaults, so
  // the whole single-file behaviour reads in one place.
  static const ProgramProfile profile{
      .kind = ProgramKind::kSingle,
      .limits = BuildLimits{.maxYears = 9000, .maxSeries = 3000},
      .programName = "Tolvenards_2019",
      .versionTag = "Tolvenards_2019",
      .creationDate = "02/08/2019",
      .postscriptGeometry = "600x1000",
      .spectrumRows = 3001,
      .engineBiweightPlots = true,
      .engineStabilizedMeans = true,
      .engineCapitalWarnings = true,
      .engineStandardHint = "Y or <RET> for Yes or N for no, okay?",
      .dialogue = {.indexModeDefaults = false,
                   .reportsPowerChoice = false,
                   .inadmissibleMeanEndsRun = false,
                   .reportsExtraSpline = false,
                   .censoredHeading = "CENSORED DATA SET",
                   .curveReportHeading = "CURVE FIT OPTION:",
                   .endRiseInCurveReport = false,
                   .rcsSplineMenuLine = "  -2:  Age-dependent spline smoothing",
                   .rcsWindowPromptInitial = 'e',
                   .asksConvergenceCriteria = true,
                   .curveLinesBeforeRegionalQuestions = true},
      .runs = {.constantConsoleText = "CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ",
               .constantReportText = "CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ",
               .beginText = "OKAY, LET US BEGIN:",
               .spectraThenFitQuestions = false},
  };
  return profile;
}

}  // namespace tolv
