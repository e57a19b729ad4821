#pragma once

// The engine's stage views: what it shows of every stage, as data and
// texts. The engine library draws nothing itself; the programs connect
// these views to their plot screens (src/run/engine_screens.h), tests
// record them. A view returns when the user has left it.

#include <span>
#include <string_view>

#include "common/series_set.h"
#include "common/year_matrix.h"

namespace tolv {

// The EPS level a chronology should reach (Wigley, Briffa and Jones 1984):
// a reference curve holding it throughout is drawn as the threshold line.
inline constexpr float kEpsThreshold = 0.85f;

// Which view of which stage is shown.
enum class EngineView {
  // set-up
  kSegmentLengthAndAge,
  // standard pass
  kStandardBiweights,
  kStandardChronology,
  // running RBAR and stabilization (standard and signal-free stages)
  kRunningRbar,
  kRunningEps,
  kStabilizedComparison,
  kStabilizationSpline,
  kStabilizationChoice,
  kFinalDetrendingSpline,
  kFinalDetrendingResult,
  // final stage
  kSignalFreeBiweights,
  kRawDataComparison,
  kCurveComparison,
  kIndexComparison,
  kChronologies,
  kConvergence,
  kIterationDifferences,
  kIterationSplines,
};

// Two curves over consecutive x values, x = first + k for point k, with a
// reference curve (plot1).
struct CurvePairView {
  EngineView view = EngineView::kStandardChronology;
  std::span<const float> y1;
  std::span<const float> y2;
  std::span<const float> ref;  // ref[0] == kNoCurveMark: no reference curve
  int first = 0;
  std::string_view xlab{};
  std::string_view ylab{};
  std::string_view title{};
  std::string_view leg1{};
  std::string_view leg2{};
  int refWidth = 0;  // pen width of the reference curve; 0 also pins the y axis at 0
};

// Columns 0..ncol-1 of a year-by-column matrix over rows 0..n-1, row r at
// year first + r (spaghetti).
struct YearColumnsView {
  EngineView view = EngineView::kIterationSplines;
  const YearMatrix* x = nullptr;
  std::span<const float> ref;  // ref[0] == kNoCurveMark: none
  int n = 0;
  int ncol = 0;
  int first = 0;
  std::string_view xlab{};
  std::string_view ylab{};
  std::string_view title{};
  std::string_view leg1{};
  std::string_view leg2{};
  int kind = 0;  // 1 standard biweights, 2 signal-free biweights, 3 differences, 4 iterations
};

// Every series of two series-aligned matrices (column i holds series i
// from row 0 = its first year), with a reference curve over the data
// set's span (linguine2).
struct SeriesPairsView {
  EngineView view = EngineView::kIndexComparison;
  const YearMatrix* x1 = nullptr;
  const YearMatrix* x2 = nullptr;
  std::span<const float> ref;  // ref[0] == kNoCurveMark: none
  int nseries = 0;
  const YearTable* years = nullptr;  // summary row at index nseries
  std::string_view xlab{};
  std::string_view ylab{};
  std::string_view title{};
  std::string_view leg1{};
  std::string_view leg2{};
};

class EngineViews {
 public:
  virtual ~EngineViews() = default;
  virtual void showCurves(const CurvePairView& v) = 0;
  virtual void showYearColumns(const YearColumnsView& v) = 0;
  virtual void showSeriesPairs(const SeriesPairsView& v) = 0;
};

}  // namespace tolv
