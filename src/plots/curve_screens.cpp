/*
 * Builds two plot screens: plot1, two series and an optional reference curve over consecutive x
 * values, and plt2, every series over its own years above their yearly mean. Each public entry
 * (plot1, plt2) stores its input in in_ and hands the screen to runPlotCycle with the session.
 * setUp fills style_'s ranges and ticks from in_ before drawPanels reads style_ and in_ to draw.
 * Both screens inherit the extra menu items 22 and 23 from SecondZScreen.
 */
#include "plots/curve_screens.h"

#include <algorithm>
#include <cassert>

#include "plots/axis_ticks.h"

namespace tolv {

namespace {

// Tick count handed to scale, so a range of 9 equal steps.
constexpr int kScaleTicks = 10;
// Starting minor count; wholeNumberTicks may lower it on the x axis.
constexpr int kMinorIntervals = 5;

}  // namespace

bool editSecondZItem(int item, Console& console, float& z2Max, float& z2Min) {
  // True tells the caller the item was handled here.
  if (item == 22) {
    editExtraReal(console, "change z2 axis max value from: ", z2Max);
    return true;
  }
  if (item == 23) {
    editExtraReal(console, "change z2 axis min. value from: ", z2Min);
    return true;
  }
  return false;
}

DataRange plot1YRange(const Plot1Input& in) {
  DataRange r = kOwnRangeStart;
  for (const float v : in.y1) r.widen(v);
  for (const float v : leadingValues(in.y2, static_cast<int>(in.y1.size()))) r.widen(v);
  // This sets the top to 1.0 even when the series reach higher.
  if (!in.yref.empty() && in.yref[0] == kEpsLineMark) r.max = 1.0f;
  // Margin: whole-number width divided by 10 in whole numbers, so 0 below
  // a width of 10. Skipped for an empty plot, whose width is negative.
  const float width = r.max - r.min;
  if (width >= 0.0f) {
    // Integer division of the truncated width: a range 3.2..27.9 has width 24.7, so the margin is
    // 24 / 10 = 2 and the range becomes 1.2..29.9.
    const int margin = static_cast<int>(width) / 10;
    r.min -= static_cast<float>(margin);
    r.max += static_cast<float>(margin);
  }
  // Applied after the margin, so the bottom stays at 0 and no margin lies below it.
  if (in.iref == 0) r.min = 0.0f;
  return r;
}

DataRange plot1DrawnRange(const Plot1Input& in) {
  DataRange r = kOwnRangeStart;
  const int n = static_cast<int>(in.y1.size());
  for (const float v : in.y1) r.widen(v);
  for (const float v : leadingValues(in.y2, n)) r.widen(v);
  // Unlike plot1YRange, the reference curve counts here, so holdRange keeps it inside the window
  // too.
  if (referenceCurveGiven(in.yref)) {
    for (const float v : leadingValues(in.yref, n)) r.widen(v);
  }
  return r;
}

bool legendShown(std::string_view legend) {
  // substr takes the whole legend when it is shorter than five characters; an empty legend is
  // never shown.
  const std::string_view head = legend.substr(0, 5);
  return std::any_of(head.begin(), head.end(), [](char c) { return c != ' '; });
}

void drawPlot1Panel(Plotter& p, const Plot1Input& in, const PlotStyle& style, PlotPoints& points) {
  const int n = static_cast<int>(in.y1.size());
  // The reference curve is drawn first, so the two series lie over it.
  if (referenceCurveGiven(in.yref)) {
    p.width(static_cast<double>(in.iref));
    // width[0] doubles as the line style of the EPS threshold line.
    if (in.yref[0] == kEpsLineMark) p.lsty(style.width[0]);
    p.col0(kColourInk);
    fillRun(points, in.first, leadingValues(in.yref, n));
    p.line(points.x(), points.y());
  }
  // Width is reset before the labels so the titles are not drawn with the reference curve's pen.
  p.width(1.0);
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);

  p.lsty(1);
  p.col0(style.color[0]);
  p.width(static_cast<double>(style.width[0]));
  // points is reused for each curve; each fillRun refills it before the next line call.
  fillRun(points, in.first, in.y1);
  p.line(points.x(), points.y());
  p.width(1.0);
  if (legendShown(in.leg1)) drawLegend(p, 0.06, in.leg1);

  p.col0(style.color[1]);
  p.width(static_cast<double>(style.width[1]));
  fillRun(points, in.first, leadingValues(in.y2, n));
  p.line(points.x(), points.y());
  p.width(1.0);
  if (legendShown(in.leg2)) drawLegend(p, 0.55, in.leg2);
}

Plot1Screen::Plot1Screen(const BuildLimits& limits)
    : points_(limits.maxYears),
      box_("| line color         [4]  min. x          [15] |",
           "| curve  color       [5]  max. y          [16] |",
           "| line  width        [6]  min. y          [17] |",
           "| curve width        [7]  max. z           [-] |") {}

PlotCycleResult Plot1Screen::plot1(const Plot1Input& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Plot1Screen::setUp(Console&) {
  const int n = static_cast<int>(in_.y1.size());
  const DataRange y = plot1YRange(in_);
  const float xFirst = static_cast<float>(in_.first);
  // With no points xLast is first - 1, below xFirst, so scale returns nullopt and the x fields
  // keep their old values.
  const float xLast = static_cast<float>(in_.first + n - 1);
  if (const auto s = scale(xFirst, xLast, kScaleTicks)) {
    style_.xmin = s->newmin;
    style_.xmax = s->newmax;
    style_.xmajor = s->dist;
    holdRange(style_.xmin, style_.xmax, style_.xmajor, xFirst, xLast);
  }
  // Set before wholeNumberTicks, which may lower it: a spacing of 2.5 becomes 3 and the minor
  // count 3, the largest divisor of 3 not above 5.
  style_.xminor = kMinorIntervals;
  // Years or iteration numbers.
  wholeNumberTicks(style_.xmajor, style_.xminor);
  // The raw range is stored first so it stands when scale refuses it (no values, so min above
  // max).
  style_.ymin = y.min;
  style_.ymax = y.max;
  if (const auto s = scale(y.min, y.max, kScaleTicks)) {
    style_.ymin = s->newmin;
    style_.ymax = s->newmax;
    style_.ymajor = s->dist;
    const DataRange drawn = plot1DrawnRange(in_);
    holdRange(style_.ymin, style_.ymax, style_.ymajor, drawn.min, drawn.max);
  }
  style_.yminor = kMinorIntervals;
  style_.color[0] = kColourRed;
  style_.color[1] = kColourBlue;
  return true;
}

void Plot1Screen::drawPanels(Plotter& plotter) {
  beginPanel(plotter, xyFrame(style_));
  drawPlot1Panel(plotter, in_, style_, points_);
  endPanel(plotter);
}

Plt2Ranges plt2DataRanges(const Plt2Input& in, DataRange xStart, DataRange yStart) {
  Plt2Ranges r{xStart, yStart};
  widenBySeriesYears(r.x, *in.years, in.nser);
  widenBySeriesValues(r.y, *in.x, *in.years, in.nser, in.miss);
  return r;
}

void plt2YearMeans(const Plt2Input& in, int spanFirst, int spanLast, const Plt2MeanWork& work,
                   PlotPoints& mean) {
  mean.clear();
  const int room = static_cast<int>(std::min(work.sum.size(), work.count.size()));
  assert(spanLast - spanFirst + 1 <= room);
  // The clamp bounds the writes to the work arrays even when the assert is compiled out.
  const int span = std::min(spanLast - spanFirst + 1, room);
  if (span <= 0) return;
  // Both arrays are cleared in full since they are reused by every setUp.
  std::fill(work.sum.begin(), work.sum.end(), 0.0f);
  std::fill(work.count.begin(), work.count.end(), 0);
  for (int i = 0; i < in.nser; ++i) {
    const int first = (*in.years)[i].first;
    const std::span<const float> values = seriesRows(*in.x, *in.years, i);
    for (std::size_t k = 0; k < values.size(); ++k) {
      // Index into the span: with spanFirst 1900, row 0 of a series starting in 1895 gives -5 and
      // is skipped.
      const int y = first + static_cast<int>(k) - spanFirst;
      if (y < 0 || y >= span) continue;  // outside the span the sums are kept for
      work.sum[static_cast<std::size_t>(y)] += values[k];
      ++work.count[static_cast<std::size_t>(y)];
    }
  }
  for (int y = 0; y < span; ++y) {
    const auto u = static_cast<std::size_t>(y);
    // Years no series covers get no point, so the mean line joins across them.
    if (work.count[u] <= 0) continue;
    const float m = work.sum[u] / static_cast<float>(work.count[u]);
    mean.add(static_cast<double>(spanFirst + y), static_cast<double>(m));
  }
}

void drawPlt2Series(Plotter& p, const Plt2Input& in, int lineColour, PlotPoints& points) {
  p.lab(kPlt2XLabel, kPlt2YLabel, kPlt2TopTitle);
  p.col0(lineColour);
  drawSeriesLines(p, *in.x, *in.years, in.nser, points);
}

void drawPlt2Mean(Plotter& p, const PlotPoints& mean, int curveColour) {
  p.lab(kPlt2XLabel, kPlt2YLabel, kPlt2BottomTitle);
  p.col0(curveColour);
  p.line(mean.x(), mean.y());
  p.col0(kColourInk);
}

Plt2Screen::Plt2Screen(const BuildLimits& limits)
    : points_(limits.maxYears),
      mean_(limits.maxYears),
      sum_(static_cast<std::size_t>(limits.maxYears)),
      count_(static_cast<std::size_t>(limits.maxYears)),
      box_("| line color(top)    [4]  min. x          [15] |",
           "| line color(bottom) [5]  max. y          [16] |",
           "| line style         [-]  min. y          [17] |",
           "| curve width        [-]  max. z           [-] |") {}

PlotCycleResult Plt2Screen::plt2(const Plt2Input& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Plt2Screen::setUp(Console&) {
  // The style's current values are the scan's starting points.
  const Plt2Ranges r = plt2DataRanges(in_, {style_.xmin, style_.xmax}, {style_.ymin, style_.ymax});
  style_.xmin = r.x.min;
  style_.xmax = r.x.max;
  style_.ymin = r.y.min;
  style_.ymax = r.y.max;
  // The mean runs over the series' own span, as found before ticit rounds it.
  const int spanFirst = static_cast<int>(r.x.min);
  const int spanLast = static_cast<int>(r.x.max);
  ticit(style_);
  // Calendar years on x need major and minor ticks on whole numbers.
  wholeNumberTicks(style_.xmajor, style_.xminor);
  plt2YearMeans(in_, spanFirst, spanLast, {sum_, count_}, mean_);
  return true;
}

void Plt2Screen::drawPanels(Plotter& plotter) {
  // Both panels share one frame: the series on top, their mean below.
  beginPanel(plotter, xyFrame(style_));
  drawPlt2Series(plotter, in_, style_.color[0], points_);
  endPanel(plotter);
  beginPanel(plotter, xyFrame(style_));
  drawPlt2Mean(plotter, mean_, style_.color[1]);
  endPanel(plotter);
}

}  // namespace tolv
