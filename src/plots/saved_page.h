#pragma once

// A saved plot is the window's picture on paper: the shape of the
// program's page, with every text placed where the window places it,
// relative to the frame, and ticks and symbols as long.
//
// PLplot sizes characters in millimetres of a device's page, and its
// PostScript device takes every page for 256 by 192 mm (shrunk further
// once turned upright), whatever its size in points; the window device
// counts 4 pixels to the millimetre. Left to the library, a saved page's
// characters are about two thirds the window's, relative to the drawing,
// and a title placed 30 character heights above the frame's foot lands
// inside the frame, over the curves.

#include <optional>
#include <string_view>

#include "plots/axis_titles.h"
#include "plots/plotter.h"

namespace tolv {

// How an upright drawing stands on the PostScript device: its margin and
// aspect ratio in the device's millimetres (plsdidev), the size of its
// characters relative to the window's, and its size on the paper in
// points (0 where not known).
struct SavedPageShape {
  double margin = 0.0;
  double aspect = 0.0;
  double characterScale = 1.0;
  double drawingWidth = 0.0;
  double drawingHeight = 0.0;
};

// The shape that gives the drawing of a PostScript geometry "WxL" (as
// the programs pass it: the page's width W and length L in points) the
// shape of the program's page, L wide and W high, as it was before
// pages were drawn upright: 5:3 for "600x1000", the window's shape, and
// 4:3 for "600x800". On a page narrower than the window for its height
// the characters take the window's share of the drawing's area, not of
// its height (0.894 of the window's size on a 4:3 page), so that texts
// placed side by side in the window do not run into each other.
// nullopt for a geometry that does not read as two positive numbers.
std::optional<SavedPageShape> savedPageShape(std::string_view geometry);

// The factor that makes the sizes of a drawing on a file device those of
// the window, relative to the panel: from PLplot's default character
// height of the page and the height of its panel (both in the device's
// millimetres) with `rows` rows of panels. nullopt when they do not give
// one (a size or height that is not positive).
std::optional<double> windowSizeScale(CharacterHeight height, SubpageBox panel, int rows);

// Draws on `target` with the window's sizes: after the first pladv of a
// drawing (the first panel is then known) it scales the default sizes
// of ticks and symbols by windowSizeScale, and of characters by that
// times `characterScale`. The screens' texts (plmtex, and pllab as the
// three plmtex calls it makes) stand where the window has them: their
// distances from the frame, counted in character heights, are divided
// by `characterScale`; the axis titles are then kept clear of the tick
// labels as the page's font draws them (axis_titles.h).
//
// The device's font keeps its shape on a page that stretches PLplot's
// millimetres more across than up: the font's size in the page's
// character heights, across and up, is the device's times the
// millimetres of PLplot's page in each real one of the drawing.
class SavedPagePlotter final : public AxisTitlePlotter {
 public:
  explicit SavedPagePlotter(Plotter& target, const SavedPageShape& shape = {})
      : AxisTitlePlotter(target, shape.characterScale),
        drawingWidth_(shape.drawingWidth),
        drawingHeight_(shape.drawingHeight) {}
  void init() override;
  void ssub(int nx, int ny) override;
  void adv(int page) override;
  void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) override;
  DeviceFont textFont() const override;

 private:
  double drawingWidth_;  // points, 0 where not known
  double drawingHeight_;
  int columns_ = 1;
  int rows_ = 1;
  bool sized_ = false;
  // PLplot's millimetres in each real one across and up the drawing;
  // 0 until the first panel tells.
  double stretchAcross_ = 0.0;
  double stretchUp_ = 0.0;
};

}  // namespace tolv
