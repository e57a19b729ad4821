#pragma once

#include <string_view>

namespace tolv {

// PLplot's PostScript device guesses the extent of a text from its
// length at 0.84 character heights a character, with two character
// heights more on every side, and writes the union of these guesses and
// of its lines as the file's %%BoundingBox. With the window's character
// sizes a long title's guess reaches past both sides of the page (-40 to
// 667 points on a 600-point page), though the title itself lies well
// inside and every text is clipped to the drawing's rectangle ("CL").
//
// Cuts the bounding box of such a file to the union of the rectangles
// its texts are clipped to, past which nothing is drawn, in place (the
// box's line and the line of "%" after it keep their length together).
// A file without such rectangles, or whose box is already inside them,
// is left as it is. False when the file cannot be read or written, or
// does not start as the device writes its files.
bool fitPostScriptBoundingBox(std::string_view path);

}  // namespace tolv
