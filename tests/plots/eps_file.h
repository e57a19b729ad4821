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

// Pixels of a rendered page (binary PPM) whose colour passes `pick(r, g, b)`;
// -1 when the file is no 8-bit PPM.
template <class Pick>
int countPixels(const std::filesystem::path& ppm, Pick pick) {
  std::ifstream in(ppm, std::ios::binary);
  // Header "P6 w h maxval", with Ghostscript's "#" comment lines.
  auto next = [&in]() {
    std::string word;
    while (in >> word && word.starts_with("#")) in.ignore(1 << 16, '\n');
    return word;
  };
  const std::string magic = next();
  const int width = std::stoi(next());
  const int height = std::stoi(next());
  const int maxval = std::stoi(next());
  in.get();
  if (magic != "P6" || maxval != 255) return -1;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  int count = 0;
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) count += pick(rgb[k], rgb[k + 1], rgb[k + 2]) ? 1 : 0;
  return count;
}

// PLplot's colour-map-0 red (1) and blue (9).
inline int redPixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
}
inline int bluePixels(const std::filesystem::path& ppm) {
  return countPixels(ppm, [](int r, int g, int b) { return r < 60 && g < 60 && b > 200; });
}

}  // namespace tolv::testing
