#pragma once

// Checks of the PostScript files PLplot's psc device writes: the EPS
// header and bounding box, and renders through Ghostscript.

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

// Every text the psc device writes, in order.
inline std::vector<std::string> epsShownTexts(const std::filesystem::path& file) {
  std::istringstream in(fileText(file));
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) {
    if (const auto text = epsShowText(line)) texts.push_back(*text);
  }
  return texts;
}

// The angle (degrees, counter-clockwise on the page) at which `text` is
// first drawn: the psc device sets it with "gsave <angle> R" before each
// text. nullopt when the text is not there.
inline std::optional<double> epsTextAngle(const std::filesystem::path& file, const std::string& text) {
  std::istringstream in(fileText(file));
  std::optional<double> angle;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("gsave ") && line.ends_with(" R")) angle = std::stod(line.substr(6));
    if (epsShowText(line) == text) return angle;
  }
  return std::nullopt;
}

// The EPS without its creation time, for comparing two saves.
inline std::string epsBody(const std::filesystem::path& file) {
  std::istringstream in(fileText(file));
  std::string body;
  for (std::string line; std::getline(in, line);) {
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

// Renders an EPS on a whole page of `width` by `height` points at 72 dpi,
// not cropped, so that a drawing reaching past its bounding box shows.
inline int ghostscriptPage(const std::filesystem::path& eps, const std::filesystem::path& ppm, int width,
                           int height) {
  return runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" +
                        std::to_string(width) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(height) +
                        " -sDEVICE=ppmraw '-sOutputFile=" + ppm.string() + "' '" + eps.string() + "'",
                    60)
      .status;
}

// An 8-bit binary PPM image (as Ghostscript and ImageMagick write it).
struct PpmImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // row by row, 3 bytes a pixel
  bool white(int x, int y) const {
    const std::size_t k = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return rgb[k] > 240 && rgb[k + 1] > 240 && rgb[k + 2] > 240;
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

// PLplot's colour-map-0 red (1) and blue (9).
inline int redPixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
}
inline int bluePixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r < 60 && g < 60 && b > 200; });
}

}  // namespace tolv::testing
