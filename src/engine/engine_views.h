#pragma once

// The engine's stage views: what it shows of every stage, as data and
// texts. The engine library draws nothing itself; the programs connect
// these views to their plot screens (src/run/engine_screens.h), tests
// record them. A view returns when the user has left it.

#include <span>
#include <string_view>

#include "common/regional_curve_history.h"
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
  // regional-curve mode
  kRegionalCurve,
  kFirstIndices,
  kSeriesByAge,
  kCurveHistoryPanels,
  kCurveHistoryOverlay,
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

// The regional curve and its fit by biological age (plt1): element a - 1
// of each holds age a; ages 1..nage are drawn, shifted by minpith.
struct RegionalCurveView {
  std::span<const float> curve;
  std::span<const float> fit;
  int nage = 0;
  int minpith = 0;
  std::string_view title{};  // its first 30 characters are shown
};

// Every series' first indices over its own years and their mean per year
// (plt2); the matrix is series-aligned (column i holds series i from row
// 0 = its first year).
struct FirstIndicesView {
  const YearMatrix* x = nullptr;
  const YearTable* years = nullptr;
  int nseries = 0;
};

// One series against biological age with the regional fit, and against
// calendar years (plt3).
struct SeriesByAgeView {
  std::span<const float> values;  // the series' measurements from its first year on
  std::span<const float> fit;     // the regional fit by age
  const YearTable* years = nullptr;
  std::span<const std::string> ids;
  std::span<const int> pith;      // pith offsets in use; empty when none are
  int series = 0;                 // 0-based
  int count = 0;                  // its number of values
  int nage = 0;
  int minpith = 0;
  std::string_view title{};
};

// Every regional curve of the call with its fit: one panel each
// (kCurveHistoryPanels, plt4) or overlaid (kCurveHistoryOverlay, plt5).
struct CurveHistoryView {
  EngineView view = EngineView::kCurveHistoryPanels;
  const RegionalCurveHistory* history = nullptr;
  int nage = 0;     // ages drawn per curve: minpith + 1 .. minpith + nage
  int minpith = 0;
};

class EngineViews {
 public:
  virtual ~EngineViews() = default;
  virtual void showCurves(const CurvePairView& v) = 0;
  virtual void showYearColumns(const YearColumnsView& v) = 0;
  virtual void showSeriesPairs(const SeriesPairsView& v) = 0;
  virtual void showRegionalCurve(const RegionalCurveView& v) = 0;
  virtual void showFirstIndices(const FirstIndicesView& v) = 0;
  // False when the user asks for no more per-series and per-iteration
  // plots in this run.
  virtual bool showSeriesByAge(const SeriesByAgeView& v) = 0;
  virtual void showCurveHistory(const CurveHistoryView& v) = 0;
};

}  // namespace tolv
