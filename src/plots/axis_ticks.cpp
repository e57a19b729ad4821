#include "plots/axis_ticks.h"

#include <array>
#include <cmath>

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
    if (const auto s = scale(vmin, vmax, kTicitSteps)) {
      vmin = s->newmin;
      vmax = s->newmax;
      major = s->dist;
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
    if (const auto s = scale(style.xmin, style.xmax, kTicitSteps)) {
      style.xmin = s->newmin;
      style.xmax = s->newmax;
      style.xmajor = s->dist;
    }
  }

  style.ymax = roundMaxUp(style.ymax);
  valueAxisTicks(style.ymin, style.ymax, style.yminor, style.ymajor);
  style.zmax = roundMaxUp(style.zmax);
  valueAxisTicks(style.zmin, style.zmax, style.zminor, style.zmajor);
}

}  // namespace tolv
