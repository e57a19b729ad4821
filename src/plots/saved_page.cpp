#include "plots/saved_page.h"

#include <charconv>
#include <cmath>

#include "common/program_profile.h"

namespace tolv {

namespace {

struct GeometrySize {
  double width = 0.0;
  double height = 0.0;
};

std::optional<GeometrySize> readGeometry(std::string_view geometry) {
  const std::size_t x = geometry.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  int width = 0, height = 0;
  const std::string_view w = geometry.substr(0, x), h = geometry.substr(x + 1);
  if (std::from_chars(w.data(), w.data() + w.size(), width).ptr != w.data() + w.size()) return std::nullopt;
  if (std::from_chars(h.data(), h.data() + h.size(), height).ptr != h.data() + h.size()) return std::nullopt;
  if (width <= 0 || height <= 0) return std::nullopt;
  return GeometrySize{static_cast<double>(width), static_cast<double>(height)};
}

// The PostScript device's page in its own millimetres: 256 by 192, the
// length across the geometry's length L.
constexpr double kDeviceHeightOverLength = 192.0 / 256.0;

// The drawing keeps 2 % of the page's width free on each side (12 points
// of 600), so that it lies inside an A4 page's 595 points.
constexpr double kSavedPageMargin = 0.02;

// The window device's pixels to the millimetre, and PLplot's default
// character height: 4 mm on a page whose sides average 200 mm, in
// proportion to that mean, divided by the square root of the rows of
// panels. Ticks (3 and 1.5 mm) and symbols (4 mm) follow the same rule.
constexpr double kWindowPixelsPerMm = 4.0;
constexpr double kCharacterMm = 4.0;
constexpr double kMeanSideMm = 200.0;

}  // namespace

std::optional<SavedPageShape> savedPageShape(std::string_view geometry) {
  const std::optional<GeometrySize> page = readGeometry(geometry);
  if (!page) return std::nullopt;
  // Turned upright (plsori(1)), a drawing of aspect A fills the page's
  // width W and 3L/(4A) points of its length; the page's shape, L wide
  // and W high, takes W * W / L of it: A = 3 L^2 / (4 W^2).
  const double lengthOverWidth = page->height / page->width;
  const GeometrySize window = *readGeometry(kWindowGeometry);
  const double narrower = lengthOverWidth / (window.width / window.height);
  // The drawing spans the page's width but for the margins, in the page's
  // shape turned (L wide, W high).
  const double drawingWidth = page->width * (1.0 - 2.0 * kSavedPageMargin);
  return SavedPageShape{kSavedPageMargin, kDeviceHeightOverLength * lengthOverWidth * lengthOverWidth,
                        narrower < 1.0 ? std::sqrt(narrower) : 1.0, drawingWidth, drawingWidth / lengthOverWidth};
}

std::optional<double> windowSizeScale(CharacterHeight height, SubpageBox panel, int rows) {
  const double panelHeight = panel.ymax - panel.ymin;
  const double pageShare = height.byDefault / panelHeight;
  if (!(height.byDefault > 0.0) || !(panelHeight > 0.0) || !std::isfinite(pageShare) || rows < 1) {
    return std::nullopt;
  }
  const GeometrySize window = *readGeometry(kWindowGeometry);
  const double widthMm = window.width / kWindowPixelsPerMm;
  const double heightMm = window.height / kWindowPixelsPerMm;
  const double root = std::sqrt(static_cast<double>(rows));
  const double windowCharacter = kCharacterMm * 0.5 * (widthMm + heightMm) / kMeanSideMm / root;
  const double windowShare = windowCharacter / (heightMm / rows);
  return windowShare / pageShare;
}

void SavedPagePlotter::init() {
  AxisTitlePlotter::init();
  columns_ = 1;
  rows_ = 1;
  sized_ = false;
}

void SavedPagePlotter::ssub(int nx, int ny) {
  AxisTitlePlotter::ssub(nx, ny);
  // plssub sets the default sizes of the new panels afresh.
  columns_ = nx;
  rows_ = ny;
  sized_ = false;
}

void SavedPagePlotter::adv(int page) {
  AxisTitlePlotter::adv(page);
  if (sized_) return;
  sized_ = true;
  const CharacterHeight height = gchr();
  const SubpageBox panel = gspa();
  constexpr double kMmPerPoint = 25.4 / 72.0;
  const double acrossMm = (panel.xmax - panel.xmin) * columns_;
  const double upMm = (panel.ymax - panel.ymin) * rows_;
  if (drawingWidth_ > 0.0 && drawingHeight_ > 0.0 && acrossMm > 0.0 && upMm > 0.0) {
    stretchAcross_ = acrossMm / (drawingWidth_ * kMmPerPoint);
    stretchUp_ = upMm / (drawingHeight_ * kMmPerPoint);
  }
  const std::optional<double> scale = windowSizeScale(height, panel, rows_);
  if (!scale) return;
  // Scaled from the defaults, so the same on every panel.
  schr(0.0, *scale * characterScale());
  smaj(0.0, *scale);
  smin(0.0, *scale);
  ssym(0.0, *scale);
}

DeviceFont SavedPagePlotter::textFont() const {
  DeviceFont font = AxisTitlePlotter::textFont();
  if (stretchAcross_ > 0.0 && stretchUp_ > 0.0) {
    font.across *= stretchAcross_;
    font.up *= stretchUp_;
  }
  return font;
}

void SavedPagePlotter::mtex(std::string_view side, double disp, double pos, double just, std::string_view text) {
  AxisTitlePlotter::mtex(side, disp / characterScale(), pos, just, text);
}

}  // namespace tolv
