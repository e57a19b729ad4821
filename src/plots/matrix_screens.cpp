/*
 * Works out axis ranges for two screens and draws them: spaghetti shows every column of one
 * year-by-column matrix, and linguine2 shows every series of two series matrices. Each entry
 * method copies its input, whose pointers must stay valid for the whole call, then hands over to
 * runPlotCycle. That cycle calls setUp, which writes the data ranges and ticks into the style, and
 * then drawPanels, which frames the panel and draws through the free draw functions, reusing the
 * screen's one PlotPoints buffer for every line.
 */
#include "plots/matrix_screens.h"

#include "plots/axis_ticks.h"

namespace tolv {

DataRange spaghettiYRange(const SpaghettiInput& in, DataRange yStart) {
  DataRange r = yStart;
  for (int j = 0; j < in.ncol; ++j) r.widen(leadingRows(*in.x, j, in.n), kMissingValue);
  return r;
}

int spaghettiColumnColour(int column, int ncol, const PlotStyle& style) {
  // Column 0 is tested before the last column, so with ncol 1 the only column is blue; with ncol
  // 3, columns 0, 1 and 2 get blue, color[0] and color[1].
  if (column == 0) return kColourBlue;
  if (column == ncol - 1) return style.color[1];
  return style.color[0];
}

void drawSpaghettiPanel(Plotter& p, const SpaghettiInput& in, const PlotStyle& style,
                        PlotPoints& points) {
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);
  p.lsty(1);
  p.col0(kColourInk);
  // The reference curve is drawn before the columns, so they lie over it; the one points buffer is
  // reused for every line drawn.
  if (referenceCurveGiven(in.yref)) {
    fillRun(points, in.first, leadingValues(in.yref, in.n));
    p.line(points.x(), points.y());
  }
  for (int j = 0; j < in.ncol; ++j) {
    p.col0(spaghettiColumnColour(j, in.ncol, style));
    fillRun(points, in.first, leadingRows(*in.x, j, in.n));
    p.line(points.x(), points.y());
  }
  p.col0(kColourBlue);
  drawLegend(p, 0.2, in.leg1);
  p.col0(kColourRed);
  drawLegend(p, 0.55, in.leg2);
}

SpaghettiScreen::SpaghettiScreen(const BuildLimits& limits)
    : points_(limits.maxYears) {}

PlotCycleResult SpaghettiScreen::spaghetti(const SpaghettiInput& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool SpaghettiScreen::setUp(Console&) {
  const DataRange y = spaghettiYRange(in_, {style_.ymin, style_.ymax});
  style_.ymin = y.min;
  style_.ymax = y.max;
  style_.xmin = static_cast<float>(in_.first);
  // The last year is first + n - 1: first 1900 and n 100 give an axis from 1900 to 1999.
  style_.xmax = static_cast<float>(in_.first + in_.n - 1);
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  // After ticit, so the ticks stay those of the data's own range.
  if (in_.kind == kSpaghettiClipKind) style_.ymax = kSpaghettiClipTop;
  return true;
}

void SpaghettiScreen::drawPanels(Plotter& plotter) {
  beginPanel(plotter, xyFrame(style_));
  drawSpaghettiPanel(plotter, in_, style_, points_);
  endPanel(plotter);
}

namespace {

// The extremes of one matrix's series over their own rows, from +-100000.
DataRange seriesMatrixRange(const YearMatrix& x, const YearTable& years, int nser) {
  DataRange r = kOwnRangeStart;
  widenBySeriesValues(r, x, years, nser, kMissingValue);
  return r;
}

}  // namespace

Linguine2Ranges linguine2DataRanges(const Linguine2Input& in) {
  // The x range starts from kOwnRangeStart rather than the style's reset values; y is replaced
  // below by the two matrices' combined extremes.
  Linguine2Ranges r{kOwnRangeStart, {}};
  widenBySeriesYears(r.x, *in.years, in.nser);
  const DataRange a = seriesMatrixRange(*in.x1, *in.years, in.nser);
  const DataRange b = seriesMatrixRange(*in.x2, *in.years, in.nser);
  r.y.max = a.max > b.max ? a.max : b.max;
  r.y.min = a.min < b.min ? a.min : b.min;
  // A tenth of the width is added on each side: extremes 0.5 and 1.5 give 0.4 to 1.6, while 0.05
  // and 1.05 give a bottom of -0.05, which is raised to 0.
  const float d = (r.y.max - r.y.min) / 10.0f;
  r.y.min -= d;
  if (r.y.min < 0.0f) r.y.min = 0.0f;
  r.y.max += d;
  return r;
}

void drawLinguine2Panel(Plotter& p, const Linguine2Input& in, PlotPoints& points) {
  drawLabelsAndInnerTitle(p, in.xlab, in.ylab, in.title);
  p.lsty(1);
  p.col0(kColourBlue);
  drawSeriesLines(p, *in.x1, *in.years, in.nser, points);
  p.col0(kColourRed);
  drawSeriesLines(p, *in.x2, *in.years, in.nser, points);
  p.width(2.0);
  p.col0(kColourInk);
  // Row nser of the year table is the data set's summary row; the reference curve runs from its
  // first year to its last, and a span of no years draws no curve.
  const YearTable::Row& span = (*in.years)[in.nser];
  const int spanYears = span.last - span.first + 1;
  if (referenceCurveGiven(in.yref) && spanYears > 0) {
    fillRun(points, span.first, leadingValues(in.yref, spanYears));
    p.line(points.x(), points.y());
  }
  p.col0(kColourBlue);
  p.width(1.0);
  drawLegend(p, 0.12, in.leg1);
  p.col0(kColourRed);
  drawLegend(p, 0.65, in.leg2);
}

Linguine2Screen::Linguine2Screen(const BuildLimits& limits)
    : points_(limits.maxYears) {}

PlotCycleResult Linguine2Screen::linguine2(const Linguine2Input& in, PlotSession& session) {
  in_ = in;
  return runPlotCycle(*this, session);
}

bool Linguine2Screen::setUp(Console&) {
  const Linguine2Ranges r = linguine2DataRanges(in_);
  style_.xmin = r.x.min;
  style_.xmax = r.x.max;
  style_.ymin = r.y.min;
  style_.ymax = r.y.max;
  ticit(style_);
  wholeNumberTicks(style_.xmajor, style_.xminor);
  return true;
}

void Linguine2Screen::drawPanels(Plotter& plotter) {
  beginPanel(plotter, xyFrame(style_));
  drawLinguine2Panel(plotter, in_, points_);
  endPanel(plotter);
}

}  // namespace tolv
