#pragma once

// Helpers of the engine tests: a data set made from values or read from a
// Tucson file, small build limits, and stage views that record what the
// engine shows.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/program_profile.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "engine/engine_views.h"
#include "fitting/curve_option.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv::testing {

// A profile of one program with small limits, so a test engine is small.
inline ProgramProfile smallProfile(const ProgramProfile& program, int maxYears = 2000, int maxSeries = 64) {
  ProgramProfile p = program;
  p.limits = BuildLimits{.maxYears = maxYears, .maxSeries = maxSeries};
  return p;
}

struct TestSeries {
  std::string id;
  int firstYear = 0;
  std::vector<float> values;
};

// A SeriesSet as the loader leaves it: series-aligned, summary row set.
inline SeriesSet makeSeriesSet(const BuildLimits& limits, const std::vector<TestSeries>& series) {
  SeriesSet set(limits);
  int first = 1 << 30;
  int last = -(1 << 30);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const TestSeries& s = series[i];
    const int n = static_cast<int>(s.values.size());
    const int col = static_cast<int>(i);
    std::ranges::copy(s.values, set.valuesFor(col, n).begin());
    set.years[col] = {s.firstYear, s.firstYear + n - 1, n};
    set.ids[i] = (s.id + std::string(kSeriesIdLength, ' ')).substr(0, kSeriesIdLength);
    first = std::min(first, s.firstYear);
    last = std::max(last, s.firstYear + n - 1);
  }
  set.count = static_cast<int>(series.size());
  set.summary() = {first, last, last - first + 1};
  set.titles[0].replace(0, 10, "Test title");
  return set;
}

// n ring widths around 1.5 that share an 11-year cycle (from year 0) and
// fall slightly with age, with noise of their own drawn from `seed`.
inline std::vector<float> cycleValues(unsigned seed, int n, int cycleStart = 0) {
  std::vector<float> v;
  unsigned state = seed;
  for (int j = 0; j < n; ++j) {
    state = state * 1103515245u + 12345u;
    const float noise = static_cast<float>((state >> 16) & 0x7fff) / 32767.0f - 0.5f;
    const float phase = static_cast<float>(cycleStart + j) / 11.0f;
    v.push_back(1.5f + 0.4f * std::sin(6.2831855f * phase) + 0.3f * noise - 0.001f * static_cast<float>(j));
  }
  return v;
}

// Values alternating a and b, starting with a.
inline std::vector<float> alternating(int n, float a, float b) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) v[static_cast<std::size_t>(j)] = j % 2 == 0 ? a : b;
  return v;
}

// Settings of data small enough to follow by hand: ratios of mean-line
// curves, arithmetic means, no running RBAR.
inline RunSettings meanLineSettings() {
  RunSettings s;
  s.indexMode = IndexMode::kRatios;
  s.meanChoice = MeanChoice::kArithmetic;
  s.curveOption = kCurveMean;
  s.rbarWindow = 0;
  return s;
}

// Years of depth 5 or less at the start of a chronology's span (for data
// sets that reach depth 6 within their span).
inline int lowDepthLead(const Chronology& c) {
  int lead = 0;
  while (c.sampleDepth[static_cast<std::size_t>(lead)] <= 5) ++lead;
  return lead;
}

inline std::vector<TestSeries> tucsonSeries(const std::string& file) {
  std::vector<TestSeries> out;
  for (const TucsonFileSeries& s : readTucsonFile(testDataFile(file))) out.push_back({s.id, s.firstYear, s.values});
  return out;
}

// What the engine showed, one entry per view.
struct RecordedView {
  EngineView view;
  std::string title;
  std::string leg1;
  std::string leg2;
  std::vector<float> y1;
  std::vector<float> y2;
  int n = 0;
  int ncol = 0;
  int first = 0;
  int refWidth = 0;
  int kind = 0;
};

class RecordingViews final : public EngineViews {
 public:
  void showCurves(const CurvePairView& v) override {
    shown.push_back({v.view, std::string(v.title), std::string(v.leg1), std::string(v.leg2),
                     {v.y1.begin(), v.y1.end()}, {v.y2.begin(), v.y2.end()},
                     static_cast<int>(v.y1.size()), 2, v.first, v.refWidth, 0});
    references[v.view].assign(v.ref.begin(), v.ref.end());
  }
  void showYearColumns(const YearColumnsView& v) override {
    shown.push_back({v.view, std::string(v.title), std::string(v.leg1), std::string(v.leg2), {}, {}, v.n,
                     v.ncol, v.first, 0, v.kind});
    std::vector<std::vector<float>>& columns = yearColumns[v.view];
    columns.clear();
    for (int c = 0; c < v.ncol; ++c) {
      const std::span<const float> column = v.x->column(c).first(static_cast<std::size_t>(v.n));
      columns.emplace_back(column.begin(), column.end());
    }
  }
  void showSeriesPairs(const SeriesPairsView& v) override {
    shown.push_back({v.view, std::string(v.title), std::string(v.leg1), std::string(v.leg2), {}, {}, 0,
                     v.nseries, 0, 0, 0});
  }
  // Regional-curve views: y1 and y2 the curve and its fit by age (n ages,
  // first = minpith); a series by age records its series number in ncol.
  void showRegionalCurve(const RegionalCurveView& v) override {
    const std::size_t n = static_cast<std::size_t>(v.nage);
    shown.push_back({EngineView::kRegionalCurve, std::string(v.title), "", "", {v.curve.begin(), v.curve.begin() + n},
                     {v.fit.begin(), v.fit.begin() + n}, v.nage, 2, v.minpith, 0, 0});
  }
  void showFirstIndices(const FirstIndicesView& v) override {
    shown.push_back({EngineView::kFirstIndices, "", "", "", {}, {}, 0, v.nseries, 0, 0, 0});
  }
  bool showSeriesByAge(const SeriesByAgeView& v) override {
    shown.push_back({EngineView::kSeriesByAge, std::string(v.title), "", "",
                     {v.values.begin(), v.values.begin() + v.count}, {}, v.nage, v.series, v.minpith, 0, 0});
    return ++seriesPlots != stopAfterSeriesPlots;
  }
  void showCurveHistory(const CurveHistoryView& v) override {
    shown.push_back({v.view, "", "", "", {}, {}, v.nage, v.history->count(), v.minpith, 0, 0});
  }

  const RecordedView* find(EngineView view) const {
    for (const RecordedView& r : shown) {
      if (r.view == view) return &r;
    }
    return nullptr;
  }
  int count(EngineView view) const {
    int n = 0;
    for (const RecordedView& r : shown) n += r.view == view ? 1 : 0;
    return n;
  }

  std::vector<RecordedView> shown;
  // The columns (n values each) of the last year-columns view of each kind.
  std::map<EngineView, std::vector<std::vector<float>>> yearColumns;
  // The reference curve of each curve-pair view, as last shown.
  std::map<EngineView, std::vector<float>> references;
  // The series-by-age plot that answers "no more plots" (0: none does).
  int stopAfterSeriesPlots = 0;
  int seriesPlots = 0;
};

}  // namespace tolv::testing
