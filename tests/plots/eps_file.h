#pragma once

// Checks of the PostScript files PLplot's psc device writes: the EPS
// header and bounding box, and renders through Ghostscript.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/x_display_session.h"

namespace tolv::testing {

struct BoundingBox {
  int llx = 0, lly = 0, urx = 0, ury = 0;
  int width() const { return urx - llx; }
  int height() const { return ury - lly; }
};

inline std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a file, without their line ends.
inline std::vector<std::string> epsLines(const std::filesystem::path& file) {
  std::istringstream in(fileText(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The bounding box of an EPS file; nullopt when the file is no EPS.
inline std::optional<BoundingBox> epsBoundingBox(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  if (line != "%!PS-Adobe-2.0 EPSF-2.0") return std::nullopt;
  while (std::getline(in, line)) {
    if (line.starts_with("%%BoundingBox:")) {
      BoundingBox box;
      std::istringstream(line.substr(14)) >> box.llx >> box.lly >> box.urx >> box.ury;
      return box;
    }
  }
  return std::nullopt;
}

// The page PLplot's psc device sets up for a geometry "WxH": its lines
// "H @hsize" and "W @vsize" (the landscape page is drawn rotated into the
// W by H portrait box). {0, 0} when they are missing.
struct PageSize {
  int hsize = 0;
  int vsize = 0;
};
inline PageSize epsPageSize(const std::filesystem::path& file) {
  std::ifstream in(file);
  PageSize page;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with(" @hsize") && !line.starts_with("/")) page.hsize = std::stoi(line);
    if (line.ends_with(" @vsize") && !line.starts_with("/")) page.vsize = std::stoi(line);
    if (line.starts_with("%%Page:")) break;
  }
  return page;
}

// The rectangle, in points, that PLplot's psc device clips its texts to:
// the drawing's own area on the page, past which nothing is drawn (the
// union of the "gsave x0 y0 x1 y0 x1 y1 x0 y1 CL" rectangles, in fifths
// of a point, without offsets). nullopt when the file clips nothing.
inline std::optional<BoundingBox> epsDrawingArea(const std::filesystem::path& file) {
  std::optional<BoundingBox> area;
  for (const std::string& line : epsLines(file)) {
    const std::size_t gsave = line.rfind("gsave ");
    if (!line.ends_with(" CL") || gsave == std::string::npos) continue;
    std::istringstream corners(line.substr(gsave + 6));
    int x[4], y[4];
    for (int k = 0; k < 4; ++k) corners >> x[k] >> y[k];
    const BoundingBox clip{x[0] / 5, y[0] / 5, x[2] / 5 + 1, y[2] / 5 + 1};
    if (!area) area = clip;
    area->llx = std::min(area->llx, clip.llx);
    area->lly = std::min(area->lly, clip.lly);
    area->urx = std::max(area->urx, clip.urx);
    area->ury = std::max(area->ury, clip.ury);
  }
  return area;
}

// The printable area every saved page must fit: the narrower of A4
// (595 by 842 points) and the shorter of Letter (612 by 792).
inline constexpr int kPaperWidth = 595;
inline constexpr int kPaperHeight = 792;

// The text of a line "(text) show" of PLplot's psc device, with
// PostScript's escapes undone; nullopt for any other line.
inline std::optional<std::string> epsShowText(const std::string& line) {
  if (!line.starts_with("(") || !line.ends_with(") show")) return std::nullopt;
  std::string text;
  for (std::size_t k = 1; k + 6 < line.size(); ++k) {
    if (line[k] == '\\' && k + 7 < line.size()) ++k;
    text += line[k];
  }
  return text;
}

// The angle (degrees, counter-clockwise on the page) at which `text` is
// first drawn: the psc device sets it with "gsave <angle> R" before each
// text. nullopt when the text is not there.
inline std::optional<double> epsTextAngle(const std::filesystem::path& file, const std::string& text) {
  std::optional<double> angle;
  for (const std::string& line : epsLines(file)) {
    if (line.starts_with("gsave ") && line.ends_with(" R")) angle = std::stod(line.substr(6));
    if (epsShowText(line) == text) return angle;
  }
  return std::nullopt;
}

// A text the psc device draws: its baseline's reference point and its
// font size, in points.
struct EpsText {
  std::string text;
  double x = 0.0, y = 0.0;
  double size = 0.0;
};

// Every text with its place: the device moves to the point (" x y M"),
// selects the font ("/Helvetica size SF") and shows the text, all in
// fifths of a point.
inline std::vector<EpsText> epsTexts(const std::filesystem::path& file) {
  std::vector<EpsText> texts;
  EpsText next;
  for (const std::string& line : epsLines(file)) {
    std::istringstream words(line);
    std::string a, b, c;
    words >> a >> b >> c;
    if (c == "M" && !(words >> c)) {
      next.x = std::stod(a) / 5.0;
      next.y = std::stod(b) / 5.0;
    } else if (c == "SF" && b != "[") {
      next.size = std::stod(b) / 5.0;
    } else if (const auto text = epsShowText(line)) {
      next.text = *text;
      texts.push_back(next);
    }
  }
  return texts;
}

// The frame of a panel as plaxes draws it, in points: the longest
// horizontal and the longest vertical line of the file (the x and the y
// axis of a one-panel screen).
struct EpsFrame {
  double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
  double width() const { return right - left; }
  double height() const { return top - bottom; }
};
inline EpsFrame epsFrame(const std::filesystem::path& file) {
  EpsFrame frame;
  for (const std::string& line : epsLines(file)) {
    std::istringstream words(line);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string m, d;
    if (!(words >> x1 >> y1 >> m >> x2 >> y2 >> d) || m != "M" || d != "D") continue;
    if (y1 == y2 && std::abs(x2 - x1) / 5.0 > frame.width()) {
      frame.left = std::min(x1, x2) / 5.0;
      frame.right = std::max(x1, x2) / 5.0;
    }
    if (x1 == x2 && std::abs(y2 - y1) / 5.0 > frame.height()) {
      frame.bottom = std::min(y1, y2) / 5.0;
      frame.top = std::max(y1, y2) / 5.0;
    }
  }
  return frame;
}

// The EPS without its creation time, for comparing two saves.
inline std::string epsBody(const std::filesystem::path& file) {
  std::string body;
  for (const std::string& line : epsLines(file)) {
    if (!line.starts_with("%%CreationDate")) body += line + "\n";
  }
  return body;
}

// Renders an EPS, cropped to its bounding box at 72 dpi, with one of
// Ghostscript's devices ("png16m", "ppmraw"); returns gs's exit status.
inline int ghostscript(const std::string& device, const std::filesystem::path& eps,
                       const std::filesystem::path& out) {
  return runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=" + device + " '-sOutputFile=" +
                        out.string() + "' '" + eps.string() + "'",
                    60)
      .status;
}

// Renders an EPS on a whole page of `width` by `height` points at `dpi`,
// not cropped, so that a drawing reaching past its bounding box shows.
inline int ghostscriptPage(const std::filesystem::path& eps, const std::filesystem::path& ppm, int width,
                           int height, int dpi = 72) {
  return runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -r" + std::to_string(dpi) + " -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" +
                        std::to_string(width) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(height) +
                        " -sDEVICE=ppmraw '-sOutputFile=" + ppm.string() + "' '" + eps.string() + "'",
                    60)
      .status;
}

// An 8-bit binary PPM image (as Ghostscript and ImageMagick write it).
struct PpmImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // row by row, 3 bytes a pixel
  // The red, green and blue bytes of the pixel in column x of row y.
  const unsigned char* pixel(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  }
  bool white(int x, int y) const {
    const unsigned char* p = pixel(x, y);
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
  }
  bool dark(int x, int y) const {
    const unsigned char* p = pixel(x, y);
    return p[0] < 100 && p[1] < 100 && p[2] < 100;
  }
};

// The image of a PPM file; nullopt when it is no 8-bit binary PPM.
inline std::optional<PpmImage> readPpm(const std::filesystem::path& ppm) {
  std::ifstream in(ppm, std::ios::binary);
  // Header "P6 w h maxval", with Ghostscript's "#" comment lines.
  auto next = [&in]() {
    std::string word;
    while (in >> word && word.starts_with("#")) in.ignore(1 << 16, '\n');
    return word;
  };
  if (next() != "P6") return std::nullopt;
  PpmImage image;
  image.width = std::stoi(next());
  image.height = std::stoi(next());
  if (std::stoi(next()) != 255) return std::nullopt;
  in.get();
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return image;
}

// Pixels of a rendered page whose colour passes `pick(r, g, b)`; -1 when
// the file is no 8-bit PPM.
template <class Pick>
int countPixels(const std::filesystem::path& ppm, Pick pick) {
  const std::optional<PpmImage> image = readPpm(ppm);
  if (!image) return -1;
  const std::vector<unsigned char>& rgb = image->rgb;
  int count = 0;
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) count += pick(rgb[k], rgb[k + 1], rgb[k + 2]) ? 1 : 0;
  return count;
}

// The smallest box holding every pixel of a rendered page that is not
// white; all -1 when there is none or the file is no 8-bit PPM.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;
  int width = 0, height = 0;  // of the whole image
};
inline InkBox inkBox(const std::filesystem::path& ppm) {
  InkBox box;
  const std::optional<PpmImage> image = readPpm(ppm);
  if (!image) return box;
  box.width = image->width;
  box.height = image->height;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (image->white(x, y)) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.right < 0 || x > box.right) box.right = x;
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  }
  return box;
}

// Where the title and the first (red) legend of a plot1 picture stand,
// in heights of its frame above the frame's top.
struct TextPlacement {
  double legendBottom = 0.0;
  double legendTop = 0.0;
  double titleTop = 0.0;
};

// A rectangle of an image's pixels, its edges included.
struct ImageArea {
  int left = 0, top = 0, right = -1, bottom = -1;
};

// The white area of an image (the window's inside, or the page);
// nullopt when it has no white pixel.
inline std::optional<ImageArea> whiteArea(const PpmImage& image) {
  ImageArea area{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!image.white(x, y)) continue;
      area.left = std::min(area.left, x), area.right = std::max(area.right, x);
      area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y);
    }
  }
  if (area.right < 0) return std::nullopt;
  return area;
}

// The longest vertical run of dark pixels in `area`: the y axis, the
// frame's left edge from its top to its foot. x is -1 when there is none.
struct VerticalRun {
  int x = -1, top = 0, bottom = 0;
};
inline VerticalRun longestDarkRun(const PpmImage& image, const ImageArea& area) {
  VerticalRun longest;
  int length = 0;
  for (int x = area.left; x <= area.right; ++x) {
    for (int y = area.top, run = 0; y <= area.bottom; ++y) {
      run = image.dark(x, y) ? run + 1 : 0;
      if (run > length) length = run, longest = {x, y - run + 1, y};
    }
  }
  return longest;
}

// Found on an image of a window or of a rendered page: the white area,
// in it the y axis (longestDarkRun), the red pixels above the frame (the
// first legend) and the highest dark pixel (the title). nullopt when one
// is missing.
inline std::optional<TextPlacement> textPlacement(const PpmImage& image) {
  auto red = [&image](int x, int y) {
    const unsigned char* p = image.pixel(x, y);
    return p[0] > 200 && p[1] < 80 && p[2] < 80;
  };
  const std::optional<ImageArea> area = whiteArea(image);
  if (!area) return std::nullopt;
  const VerticalRun axis = longestDarkRun(image, *area);
  int redTop = -1, redBottom = -1, inkTop = -1;
  for (int y = area->top; y < axis.top; ++y) {
    for (int x = area->left; x <= area->right; ++x) {
      if (inkTop < 0 && image.dark(x, y)) inkTop = y;
      if (red(x, y)) {
        if (redTop < 0) redTop = y;
        redBottom = y;
      }
    }
  }
  if (axis.x < 0 || redTop < 0 || inkTop < 0) return std::nullopt;
  const double height = axis.bottom - axis.top;
  return TextPlacement{(axis.top - redBottom) / height, (axis.top - redTop) / height, (axis.top - inkTop) / height};
}

// A text of a page and the box of its glyphs' outlines, in points on the
// page, as Ghostscript draws them (charpath, pathbbox).
struct TextOutline {
  std::string text;
  double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
  bool meets(const TextOutline& other) const {
    return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
  }
};

// Every text an EPS shows, in order, with its outline's box; nullopt when
// Ghostscript cannot read the file. The page is run after a prologue that
// has every show print its text's box in the page's own coordinates.
inline std::optional<std::vector<TextOutline>> epsTextOutlines(const std::filesystem::path& eps) {
  const std::filesystem::path prologue = eps.string() + ".outlines.ps";
  std::ofstream(prologue) << "/show {\n"
                             "  gsave currentpoint newpath moveto dup false charpath flattenpath\n"
                             "  matrix defaultmatrix setmatrix pathbbox grestore\n"
                             "  4 array astore (TEXT ) print { 20 string cvs print ( ) print } forall\n"
                             "  (|) print dup print (|\\n) print systemdict /show get exec\n"
                             "} bind def\n";
  const CommandResult run = runCommand(
      "gs -q -dNODISPLAY -dBATCH -dNOPAUSE -dSAFER '" + prologue.string() + "' '" + eps.string() + "'", 60);
  std::filesystem::remove(prologue);
  if (run.status != 0) return std::nullopt;
  std::vector<TextOutline> texts;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find('|'), close = line.rfind('|');
    if (!line.starts_with("TEXT ") || open == std::string::npos || close <= open) continue;
    TextOutline t;
    t.text = line.substr(open + 1, close - open - 1);
    std::istringstream(line.substr(5, open - 5)) >> t.left >> t.bottom >> t.right >> t.top;
    texts.push_back(t);
  }
  return texts;
}

// PLplot's colour-map-0 red (1) and blue (9).
inline int redPixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
}
inline int bluePixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r < 60 && g < 60 && b > 200; });
}

}  // namespace tolv::testing
