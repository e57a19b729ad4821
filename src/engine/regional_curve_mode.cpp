// Regional-curve mode: every series is detrended with one regional curve,
// the mean measurement by biological age fitted by the regional-curve code
// (regional_curve.h). Here is what the engine does around that curve: the
// set-up dialogue with the initial curve (other options, truncation), the
// curve of every signal-free iteration with its plots and its fallback
// after oscillating codes, and the history of the call's curves with its
// file and plots.

#include <algorithm>
#include <string>

#include "common/fixed_format.h"
#include "engine/calind.h"
#include "engine/regional_curve_file.h"
#include "engine/signal_free_engine.h"

namespace tolv {

namespace {

constexpr int kPromptColumn = 50;
constexpr int kMessageColumn = 4;
constexpr std::string_view kInitialTitle = "Initial RC and MVF fit";
constexpr std::string_view kWarningStars = "**************** WARNING ****************";

// A true-or-false question: an empty line first, the answer on the line.
// Mended: only F, f or an empty answer meant false, so "n" answered yes
// here while it answers no at the pith-offset question before it; every
// true-or-false answer is now judged alike.
bool askTrueFalse(Console& console, std::string_view question) {
  writeLine(console, "");
  writePrompt(console, question, kPromptColumn);
  return answersTrue(readAnswer(console));
}

}  // namespace

bool SignalFreeEngine::regionalCurveSetUp() {
  const SeriesSet& set = data();
  const RunSettings& s = settings();
  regional_.alignSeries(RegionalCurveSeries{
      .years = &set.years, .ids = set.ids, .nseries = nseries_, .pith = run_->pith, .pithFlag = s.pithFlag});

  ageLimit_ = 0;
  for (;;) {
    history_.clear(regional_.ages());
    const RegionalCurve& rc = fitRegionalCurve(set.values, option());
    setUpNage_ = rc.nage;
    title_ = kInitialTitle;
    showRegionalCurve();
    storeRegionalCurve(1);
    warnIfRegionalFitNotPositive();

    if (askTrueFalse(console_, "Different RCS detrending? [T]rue or <[F]>alse")) {
      // The caller asks for other options and calls again; the first-pass
      // files keep their title lines.
      rerun_->askRcs = true;
      files_.writeAndClose(0);
      return false;
    }
    rerun_->askRcs = false;
    if (!askTrueFalse(console_, "Truncate Regional Curve?  [T]rue or <[F]>alse")) break;

    for (int i = 0; i < nseries_; ++i) {
      firstYears_[static_cast<std::size_t>(i)] = set.years[i].first;
      lengths_[static_cast<std::size_t>(i)] = seriesLength(i);
    }
    const std::size_t n = static_cast<std::size_t>(nseries_);
    comint_.comint(std::span<const int>(firstYears_).first(n), std::span<const int>(lengths_).first(n), console_);
    for (;;) {
      say("");
      say("");
      say(Line().at(kMessageColumn).text("Enter Biological Year beyond which not to use").str());
      writePrompt(console_, "in the estimation of the Regional model", kPromptColumn, kMessageColumn);
      // Chosen: an answer that is not a whole number asks again.
      if (readFreeAnswer(console_, ageLimit_) != FreeReadStatus::kBadValue) break;
    }
  }

  keepPlot_ = askTrueFalse(console_, "Plot lots of tree rings?  [T]rue or <[F]>alse");
  return true;
}

const RegionalCurve& SignalFreeEngine::fitRegionalCurve(const YearMatrix& values, RegionalCurveOption& code) {
  RunSettings& s = settings();
  RegionalCurveSettings fit{.option = code, .alpha = s.alpha, .smoothWindow = s.smoothWindow, .stiffness = s.stiffness};
  const RegionalCurve& rc = regional_.rcurve(values, fit, ageLimit_);
  code = fit.option;
  s.alpha = fit.alpha;
  s.smoothWindow = fit.smoothWindow;
  return rc;
}

void SignalFreeEngine::storeRegionalCurve(int firstAge) {
  const RegionalCurve& rc = regional_.last();
  history_.add(rc.curve, rc.fit, firstAge, setUpNage_);
}

void SignalFreeEngine::showRegionalCurve() {
  const RegionalCurve& rc = regional_.last();
  views_.showRegionalCurve(
      RegionalCurveView{.curve = rc.curve, .fit = rc.fit, .nage = rc.nage, .minpith = rc.minpith, .title = title_});
}

void SignalFreeEngine::warnIfRegionalFitNotPositive() {
  const RegionalCurve& rc = regional_.last();
  for (int a = rc.minpith + 1; a <= rc.nage; ++a) {
    const float f = rc.fit[static_cast<std::size_t>(a - 1)];
    if (f == kMissingValue || f > 0.0f) continue;
    say("");
    say(Line().at(kMessageColumn).text(kWarningStars).str());
    say(Line().at(kMessageColumn).text("    Regional Curve goes south (negative) ").str());
    say(Line().at(kMessageColumn).text(" Suggest choosing another RCS configuration.").str());
    say("");
    say(Line().at(kMessageColumn).text(kWarningStars).str());
    pause(console_, "                   Hit RETURN to Continue");
    return;
  }
}

void SignalFreeEngine::regionalCurveAtAges(int series, std::span<float> curve) const {
  const RegionalCurve& rc = regional_.last();
  const int youngest = rc.minpith + 1;
  if (rc.nage < youngest) {
    // No series entered the curve: there is no fit (calind then forms
    // neutral indices).
    std::fill(curve.begin(), curve.end(), kMissingValue);
    return;
  }
  // Chosen: a series refused from the curve (an offset below 0 or beyond
  // the age storage) takes the fit of the nearest age the curve has, as a
  // truncated curve holds its fit beyond the truncation age.
  const int offset = regional_.pithOffset(series);
  for (std::size_t j = 0; j < curve.size(); ++j) {
    const int age = std::clamp(offset + static_cast<int>(j) + 1, youngest, rc.nage);
    curve[j] = rc.fit[static_cast<std::size_t>(age - 1)];
  }
}

void SignalFreeEngine::showFirstIndices() {
  views_.showFirstIndices(FirstIndicesView{.x = &aligned_, .years = &data().years, .nseries = nseries_});
}

void SignalFreeEngine::regionalCurveIteration() {
  const RunSettings& s = settings();
  YearMatrix& input = regionalInput();
  // Every series' signal-free values, series-aligned, are the curve's
  // input. Mended: for ratios the measurements were divided by the
  // chronology even where it is 0, putting infinities into the curve; as
  // in the per-series iterations those years keep their measurements.
  workers_.forEachSeries(nseries_, nvalues_, [this, &input](int i, SeriesWorker&) {
    signalFreeSeries(i, input.column(i).first(static_cast<std::size_t>(seriesLength(i))));
  });

  // Every series carries the same code in this mode: one history serves.
  const int it = iterations_;
  const RegionalCurveOption code = option();
  regionalCodes_[static_cast<std::size_t>(it - 1)] = code;
  const RegionalCurve& rc = fitRegionalCurve(input, option());
  title_ = Line().text("Iteration").at(11).i(it, 4).at(17).text("Regional Curve MVF ").str();
  if (keepPlot_) showRegionalCurve();
  storeRegionalCurve(rc.minpith + 1);

  // Oscillation fallback: once the code changed between two iterations,
  // or after the mean line, a spline of 66 % of the ages (after the
  // negative exponential) or the mean line is fitted instead. The same
  // input and code give every series the same refit, so it is made once
  // and shown and stored for each series.
  bool fallback = false;
  if (!s.keepCode && it > 4) {
    const RegionalCurveOption previous = regionalCodes_[static_cast<std::size_t>(it - 2)];
    if (code != previous || previous == kRcMean) {
      RegionalCurveOption substitute = option() == kRcNegExp ? kRcOscillationFallback : kRcMean;
      fitRegionalCurve(input, substitute);
      regionalCodes_[static_cast<std::size_t>(it - 1)] = substitute;
      fallback = true;
    }
  }

  workers_.forEachSeries(nseries_, nvalues_, [this](int i, SeriesWorker& w) { regionalIndices(i, w); });

  const std::string seriesTitle = Line().text("Iteration #").at(13).i(it, 4).str();
  const YearTable& years = data().years;
  for (int i = 0; i < nseries_; ++i) {
    if (fallback) {
      showRegionalCurve();
      storeRegionalCurve(rc.minpith + 1);
    }
    title_ = seriesTitle;
    if (!keepPlot_) continue;
    keepPlot_ = views_.showSeriesByAge(SeriesByAgeView{
        .values = data().values.column(i).subspan(static_cast<std::size_t>(seriesOffset(i))),
        .fit = rc.fit,
        .years = &years,
        .ids = data().ids,
        .pith = s.pithFlag ? run_->pith : std::span<const int>(),
        .series = i,
        .count = seriesLength(i),
        .nage = rc.nage,
        .minpith = rc.minpith,
        .title = title_});
  }
}

void SignalFreeEngine::regionalIndices(int i, SeriesWorker& w) {
  const SeriesSet& set = data();
  const int n = seriesLength(i);
  const int o = seriesOffset(i);
  const std::size_t un = static_cast<std::size_t>(n);
  const std::size_t uo = static_cast<std::size_t>(o);
  const std::span<float> curve = std::span<float>(w.curve).first(un);
  const std::span<float> idx = std::span<float>(w.index).first(un);
  const std::span<float> shifted = std::span<float>(w.series).first(un);
  regionalCurveAtAges(i, curve);
  calind(set.values.column(i).subspan(uo, un), curve, idx, settings().indexMode);

  // The indices as they are: this mode rescales no spread.
  const std::span<float> al = aligned_.column(i);
  const std::span<float> col = rescaled_.column(i);
  std::copy(idx.begin(), idx.end(), al.begin() + o);
  std::copy(idx.begin(), idx.end(), col.begin() + o);

  const float constant = rerun_->constant;
  const std::string_view id = set.ids[static_cast<std::size_t>(i)];
  const int f = set.years[i].first;
  const std::span<const float> sf = regionalInput().column(i).first(un);
  for (std::size_t j = 0; j < un; ++j) shifted[j] = sf[j] - constant;
  files_.format(i, SeriesFile::kData, id, f, shifted);
  for (std::size_t j = 0; j < un; ++j) shifted[j] = curve[j] - constant;
  files_.format(i, SeriesFile::kCurves, id, f, shifted);
  files_.format(i, SeriesFile::kIndices, id, f, idx);
}

void SignalFreeEngine::regionalCurveResults() {
  const RegionalCurve& rc = regional_.last();
  const std::string name = base_ + "_RCScurves.txt";
  writeRegionalCurveFile(name, history_, rc.nage);
  for (const EngineView view : {EngineView::kCurveHistoryPanels, EngineView::kCurveHistoryOverlay}) {
    views_.showCurveHistory(
        CurveHistoryView{.view = view, .history = &history_, .nage = rc.nage, .minpith = rc.minpith});
  }
}

}  // namespace tolv
