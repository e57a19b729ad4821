#include "plots/axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace tolv {

namespace {

constexpr float kZero = 0.0f;
constexpr float kOne = 1.0f;
constexpr float kHalf = 0.5f;
constexpr float kTen = 10.0f;
constexpr float kTol = 5.0e-6f;   // relative width below which a range is a single value
constexpr float kBias = 1.0e-4f;  // rounding allowance of the table look-up and the start index
constexpr std::array<float, 11> kUnit{1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f};

constexpr int kTicitSteps = 10;  // tick positions asked of scale by ticit

// Rounds a maximum up to the next multiple of 0.5 (below 10), 5 (below
// 100) or 50; a whole unit (2, 20, 200) also goes up by the half unit. A
// value that is not a number stays.
float roundMaxUp(float v) {
  if (v < 10.0f) {
    const float f = v - std::trunc(v);
    return f <= 0.5f ? v + 0.5f - f : v + 1.0f - f;
  }
  if (v >= 10.0f && v < 100.0f) {
    const float f = v - 10.0f * std::trunc(v / 10.0f);
    return f <= 5.0f ? v + 5.0f - f : v + 10.0f - f;
  }
  if (v >= 100.0f) {
    const float f = v - 100.0f * std::trunc(v / 100.0f);
    return f <= 50.0f ? v + 50.0f - f : v + 100.0f - f;
  }
  return v;
}

// The y and z table, by the width max - min (not its magnitude).
void valueAxisTicks(float& vmin, float& vmax, int& minor, float& major) {
  const float h = vmax - vmin;
  if (h <= 2.0f) {
    minor = 4, major = 0.5f;
  } else if (h > 2.0f && h <= 4.0f) {
    minor = 4, major = 1.0f;
  } else if (h > 4.0f && h <= 10.0f) {
    minor = 4, major = 2.0f;
  } else if (h > 10.0f && h <= 50.0f) {
    minor = 5, major = 5.0f;
  } else if (h > 50.0f && h <= 100.0f) {
    minor = 2, major = 10.0f;
  } else if (h > 100.0f && h <= 500.0f) {
    minor = 5, major = 100.0f;
  } else if (h > 500.0f) {
    minor = 5;
    const float lo = vmin, hi = vmax;
    if (const auto s = scale(vmin, vmax, kTicitSteps)) {
      vmin = s->newmin;
      vmax = s->newmax;
      major = s->dist;
      holdRange(vmin, vmax, major, lo, hi);
    }
  }
}

}  // namespace

std::optional<AxisScale> scale(float xmin, float xmax, int n) {
  float lo = xmin;
  float hi = xmax;
  if (xmin > xmax || n <= 1) return std::nullopt;
  // Mended: an infinite end (from an overflowing curve) made the
  // normalising loop below run forever; such a range is refused.
  if (!std::isfinite(xmin) || !std::isfinite(xmax)) return std::nullopt;
  const float r = static_cast<float>(n - 1);

  const float a = xmax == kZero ? kOne : std::fabs(xmax);
  if ((xmax - xmin) / a <= kTol) {
    if (xmax < kZero) hi = kZero;
    if (xmax == kZero) hi = kOne;
    if (xmax > kZero) lo = kZero;
  }

  const float s = (hi - lo) / r;
  float d = s;
  while (d < kOne) d = d * kTen;
  while (d >= kTen) d = d / kTen;

  std::size_t i = 0;
  while (i + 1 < kUnit.size() && kUnit[i] < d - kBias) ++i;

  AxisScale result;
  result.dist = s * kUnit[i] / d;
  const float w = result.dist * r;

  const float f = ((hi + lo - w) / result.dist + kOne) * kHalf;
  // The whole part, kept in float: no integer overflow on a wild range.
  float m = std::trunc(f - kBias);
  if (f < kZero) m = m - kOne;
  result.newmin = m * result.dist;
  if (lo >= kZero && w >= hi) result.newmin = kZero;

  result.newmax = w + result.newmin;

  if (hi <= kZero && -lo <= w) {
    result.newmax = kZero;
    result.newmin = -w;
  }
  return result;
}

void holdRange(float& min, float& max, float step, float drawnMin, float drawnMax) {
  if (!(step > 0.0f) || !std::isfinite(step) || !(drawnMin <= drawnMax)) return;
  if (!std::isfinite(drawnMin) || !std::isfinite(drawnMax)) return;
  const double s = step;
  if (drawnMin < min) {
    const double steps = std::ceil((static_cast<double>(min) - drawnMin) / s);
    min = static_cast<float>(min - steps * s);
    // The float result may round back above the value by an ulp.
    if (drawnMin < min) min = static_cast<float>(min - s);
  }
  if (drawnMax > max) {
    const double steps = std::ceil((drawnMax - static_cast<double>(max)) / s);
    max = static_cast<float>(max + steps * s);
    if (drawnMax > max) max = static_cast<float>(max + s);
  }
}

namespace {

// A positive spacing within this fraction of a whole number of its units
// counts as that number: the float steps of scale carry a few ulps of error.
constexpr double kWholeTolerance = 1.0e-4;

bool nearlyWhole(double v) {
  const double whole = std::round(v);
  return whole >= 1.0 && std::fabs(v - whole) <= kWholeTolerance * whole;
}

}  // namespace

void wholeNumberTicks(float& major, int& minor) {
  if (!(major > 0.0f) || !std::isfinite(major)) return;
  if (nearlyWhole(major)) {
    major = std::round(major);
    return;
  }
  major = std::ceil(major);
  const int whole = static_cast<int>(major);
  int divisor = std::max(1, std::min(minor, whole));
  while (whole % divisor != 0) --divisor;
  minor = divisor;
}

int tickDecimals(double spacing) {
  if (!(spacing > 0.0) || !std::isfinite(spacing)) return kShortestTickLabel;
  double scaled = spacing;
  for (int decimals = 0; decimals < kMaxTickDecimals; ++decimals, scaled *= 10.0) {
    if (nearlyWhole(scaled)) return decimals;
  }
  return kMaxTickDecimals;
}

namespace {

constexpr int kMostFixedDecimals = 3;   // more go into a power of ten
constexpr double kLargestFixedSpacing = 1.0e4;

}  // namespace

AxisLabels valueAxisLabels(double spacing) {
  const int decimals = tickDecimals(spacing);
  if (decimals == kShortestTickLabel || (decimals <= kMostFixedDecimals && spacing < kLargestFixedSpacing)) {
    return {decimals, 0};
  }
  // The spacing's own power of ten, allowing for its float error (0.001f
  // lies a little above 10^-3, 0.0099999f a little below 10^-2).
  const int exponent = static_cast<int>(std::floor(std::log10(spacing) + 1.0e-6));
  return {tickDecimals(spacing / std::pow(10.0, exponent)), exponent};
}

std::string_view exponentNote(int exponent, std::span<char> buffer) {
  const auto written = fmt::format_to_n(buffer.data(), buffer.size(), "(x10#u{}#d)", exponent);
  return {buffer.data(), std::min(buffer.size(), static_cast<std::size_t>(written.size))};
}

std::string tickLabel(double value, int decimals) {
  if (decimals == kShortestTickLabel) {
    const std::string text = fmt::format("{:.6g}", value);
    return text == "-0" ? "0" : text;
  }
  const double unit = std::pow(10.0, decimals);
  double rounded = std::round(value * unit) / unit;
  if (rounded == 0.0) rounded = 0.0;  // no "-0.00" for a tick a rounding error below zero
  return fmt::format("{:.{}f}", rounded, decimals);
}

std::string axisTickLabel(double value, AxisLabels labels) {
  return tickLabel(value / std::pow(10.0, labels.exponent), labels.decimals);
}

void ticit(PlotStyle& style) {
  const float c = std::fabs(style.xmax - style.xmin);
  if (c <= 0.1f) {
    style.xminor = 5, style.xmajor = 0.02f;
  } else if (c > 0.1f && c <= 1.0f) {
    style.xminor = 10, style.xmajor = 0.1f;
  } else if (c > 1.0f && c <= 25.0f) {
    style.xminor = 51, style.xmajor = 5.0f;  // 51 minor intervals, as the table has always had
  } else if (c > 25.0f && c <= 50.0f) {
    style.xminor = 10, style.xmajor = 10.0f;
  } else if (c > 50.0f && c <= 100.0f) {
    style.xminor = 5, style.xmajor = 20.0f;
  } else if (c > 100.0f && c <= 200.0f) {
    style.xminor = 10, style.xmajor = 20.0f;
  } else if (c > 200.0f && c <= 500.0f) {
    style.xminor = 5, style.xmajor = 50.0f;
  } else if (c > 500.0f && c <= 1000.0f) {
    style.xminor = 10, style.xmajor = 100.0f;
  } else if (c > 1000.0f && c <= 2000.0f) {
    style.xminor = 5, style.xmajor = 250.0f;
  } else if (c > 2000.0f) {
    style.xminor = 5;
    const float lo = style.xmin, hi = style.xmax;
    if (const auto s = scale(style.xmin, style.xmax, kTicitSteps)) {
      style.xmin = s->newmin;
      style.xmax = s->newmax;
      style.xmajor = s->dist;
      holdRange(style.xmin, style.xmax, style.xmajor, lo, hi);
    }
  }

  style.ymax = roundMaxUp(style.ymax);
  valueAxisTicks(style.ymin, style.ymax, style.yminor, style.ymajor);
  style.zmax = roundMaxUp(style.zmax);
  valueAxisTicks(style.zmin, style.zmax, style.zminor, style.zmajor);
}

}  // namespace tolv
