#include "fitting/log_regression_fit.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/fixed_format.h"

namespace tolv {
namespace {

double det3(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
            double a21, double a22) {
  return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
         a02 * (a10 * a21 - a11 * a20);
}

[[noreturn]] void stopInGexp(Console& console, std::string_view what) {
  writeLine(console, "");
  writeLine(console, Line().at(2).text(what).str());
  writeLine(console, "");
  pause(console, "");
  throw ProgramStop(kExitAbnormal);
}

}  // namespace

HugershoffFit hughdi(std::span<const float> t, std::span<const float> y, int n, float miss,
                     std::span<float> fitted) {
  const std::size_t nfull = fitted.size();
  assert(n >= 0 && t.size() >= std::max(nfull, static_cast<std::size_t>(n)) &&
         y.size() >= std::max(nfull, static_cast<std::size_t>(n)));

  // Normal equations of ln y = alpha + beta ln t + g t.
  double s1 = 0.0, sl = 0.0, st = 0.0, sll = 0.0, stl = 0.0, stt = 0.0;
  double sy = 0.0, syl = 0.0, syt = 0.0;
  int points = 0;
  for (int i = 0; i < n; ++i) {
    if (y[i] == miss || !(y[i] > 0.0f) || !(t[i] > 0.0f)) continue;
    const double ti = static_cast<double>(t[i]);
    const double lt = std::log(ti);
    const double ly = std::log(static_cast<double>(y[i]));
    s1 += 1.0;
    sl += lt;
    st += ti;
    sll += lt * lt;
    stl += ti * lt;
    stt += ti * ti;
    sy += ly;
    syl += ly * lt;
    syt += ly * ti;
    ++points;
  }

  HugershoffFit fit;
  fit.points = points;
  double a = 0.0, b = 0.0, g = 0.0;
  const double det = det3(s1, sl, st, sl, sll, stl, st, stl, stt);
  if (points >= 3 && det != 0.0) {
    const double alpha = det3(sy, sl, st, syl, sll, stl, syt, stl, stt) / det;
    b = det3(s1, sy, st, sl, syl, stl, st, syt, stt) / det;
    g = det3(s1, sl, sy, sl, sll, syl, st, stl, syt) / det;
    a = std::exp(alpha);
    fit.determined = true;
  } else if (points > 0) {
    // Fewer than three points leave the regression undetermined: the
    // curve is then the level of the points' geometric mean, rescaled
    // below like any fit.
    a = std::exp(sy / s1);
  }

  for (std::size_t i = 0; i < nfull; ++i) {
    const double ti = static_cast<double>(t[i]);
    fitted[i] = static_cast<float>(a * std::pow(ti, b) * std::exp(g * ti));
  }

  // Rescale so the curve carries the data's sum over the ages present.
  double sumDiff = 0.0, sumFit = 0.0;
  for (std::size_t i = 0; i < nfull; ++i) {
    if (y[i] == miss) continue;
    sumDiff += static_cast<double>(y[i]) - static_cast<double>(fitted[i]);
    sumFit += static_cast<double>(fitted[i]);
  }
  // A curve without any weight (no usable point) is not rescaled.
  if (sumFit != 0.0) {
    const double v = 1.0 + sumDiff / sumFit;
    if (v != 0.0) {
      a *= v;
      for (std::size_t i = 0; i < nfull; ++i) fitted[i] = static_cast<float>(static_cast<double>(fitted[i]) * v);
    }
  }
  fit.a = static_cast<float>(a);
  fit.b = static_cast<float>(b);
  fit.g = static_cast<float>(g);
  return fit;
}

GeneralExponentialFit gexp(std::span<const float> y, int n, float miss, std::span<float> fitted,
                           Console& console) {
  if (n < 1) stopInGexp(console, "*** n .le. 0 in sbr gexp ***");
  assert(y.size() >= static_cast<std::size_t>(n));

  // ln(y/t) against t; two passes over the usable points (means first)
  // stand in for the old working vectors.
  auto usable = [&](int i) { return y[i] > 0.0f && y[i] != miss; };
  auto logRatio = [&](int i) { return std::log(static_cast<double>(y[i]) / static_cast<double>(i + 1)); };
  int count = 0;
  double sumT = 0.0, sumL = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!usable(i)) continue;
    sumT += static_cast<double>(i + 1);
    sumL += logRatio(i);
    ++count;
  }
  if (count < 1) stopInGexp(console, "*** n1 .le. 0 in sbr gexp ***");
  const double meanT = sumT / count;
  const double meanL = sumL / count;
  double sxy = 0.0, sxx = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!usable(i)) continue;
    const double dt = static_cast<double>(i + 1) - meanT;
    sxy += dt * (logRatio(i) - meanL);
    sxx += dt * dt;
  }

  GeneralExponentialFit fit;
  fit.points = count;
  // A single point leaves the slope undetermined: the rate is then 0 and
  // the curve the line through the origin and that point.
  double b = 0.0;
  if (count >= 2) {
    b = sxy / sxx;
    fit.determined = true;
  }
  const double a = std::exp(meanL - b * meanT);
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const double age = static_cast<double>(i + 1);
    fitted[i] = static_cast<float>(age * a * std::exp(b * age));
  }
  fit.a = static_cast<float>(a);
  fit.decay = static_cast<float>(-b);
  return fit;
}

}  // namespace tolv
