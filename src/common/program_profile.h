#pragma once

#include <string_view>

#include "common/build_limits.h"

namespace tolv {

enum class ProgramKind { kBatch, kSingle };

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

  bool isBatch() const { return kind == ProgramKind::kBatch; }
};

const ProgramProfile& batchProfile();
const ProgramProfile& singleProfile();

// Directory text the programs put into the "plplot_lib" variable at start-up.
inline constexpr std::string_view kPlplotLibPath = "/Applications/PLPLOT_DATA";

// Geometry of the X11 plot window, the same in both programs.
inline constexpr std::string_view kWindowGeometry = "1000x600";

}  // namespace tolv
