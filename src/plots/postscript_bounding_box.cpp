#include "plots/postscript_bounding_box.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace tolv {

namespace {

constexpr std::string_view kFirstLine = "%!PS-Adobe-2.0 EPSF-2.0";
constexpr std::string_view kBoxComment = "%%BoundingBox:";
constexpr std::string_view kClipCommand = " CL";
constexpr std::string_view kHorizontalOffset = " @hoffset";
constexpr std::string_view kVerticalOffset = " @voffset";
// Device units to a point (the device's ENLARGE).
constexpr int kUnitsPerPoint = 5;

struct Box {
  int llx = 0, lly = 0, urx = 0, ury = 0;
  bool operator==(const Box&) const = default;
  // Grows to hold `other` as well.
  void cover(const Box& other) {
    llx = std::min(llx, other.llx);
    lly = std::min(lly, other.lly);
    urx = std::max(urx, other.urx);
    ury = std::max(ury, other.ury);
  }
};

// The whitespace-separated integers of `text`, as many as `values` holds.
template <std::size_t N>
bool readInts(std::string_view text, std::array<int, N>& values) {
  std::size_t at = 0;
  for (int& value : values) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    at = static_cast<std::size_t>(end - text.data());
  }
  return true;
}

// The rectangle of a line "... gsave x0 y0 x1 y1 x2 y2 x3 y3 CL", in
// device units.
std::optional<Box> clipRectangle(std::string_view line) {
  if (!line.ends_with(kClipCommand)) return std::nullopt;
  const std::size_t gsave = line.rfind("gsave ");
  if (gsave == std::string_view::npos) return std::nullopt;
  std::array<int, 8> corner{};
  if (!readInts(line.substr(gsave + 6, line.size() - kClipCommand.size() - gsave - 6), corner)) return std::nullopt;
  Box box{corner[0], corner[1], corner[0], corner[1]};
  for (std::size_t k = 2; k < corner.size(); k += 2) box.cover({corner[k], corner[k + 1], corner[k], corner[k + 1]});
  return box;
}

}  // namespace

bool fitPostScriptBoundingBox(std::string_view path) {
  std::fstream file(std::string(path), std::ios::in | std::ios::out | std::ios::binary);
  if (!file) return false;
  std::string first, boxLine, fill;
  if (!std::getline(file, first) || first != kFirstLine) return false;
  if (!std::getline(file, boxLine) || !boxLine.starts_with(kBoxComment)) return false;
  if (!std::getline(file, fill) || fill.find_first_not_of('%') != std::string::npos) return false;
  std::array<int, 4> written{};
  if (!readInts(std::string_view(boxLine).substr(kBoxComment.size()), written)) return false;

  // The device's offsets and the union of the text clips, in device units.
  int hoffset = 0, voffset = 0;
  std::optional<Box> clip;
  for (std::string line; std::getline(file, line);) {
    std::array<int, 1> offset{};
    if (line.ends_with(kHorizontalOffset) && readInts(line, offset)) hoffset = offset[0];
    if (line.ends_with(kVerticalOffset) && readInts(line, offset)) voffset = offset[0];
    if (const std::optional<Box> rectangle = clipRectangle(line)) {
      if (!clip) clip = rectangle;
      clip->cover(*rectangle);
    }
  }
  if (!file.eof()) return false;
  if (!clip) return true;

  // In points as the device writes its box: units over 5 plus the
  // offsets, the upper corner one point further.
  const Box old{written[0], written[1], written[2], written[3]};
  const Box fitted{std::max(old.llx, clip->llx / kUnitsPerPoint + hoffset),
                   std::max(old.lly, clip->lly / kUnitsPerPoint + voffset),
                   std::min(old.urx, clip->urx / kUnitsPerPoint + hoffset + 1),
                   std::min(old.ury, clip->ury / kUnitsPerPoint + voffset + 1)};
  if (fitted == old || fitted.llx >= fitted.urx || fitted.lly >= fitted.ury) return true;

  const std::string line = fmt::format("{} {} {} {} {}\n", kBoxComment, fitted.llx, fitted.lly, fitted.urx, fitted.ury);
  const std::size_t room = boxLine.size() + 1 + fill.size() + 1;
  if (line.size() + 2 > room) return true;  // no room: the device's box stays
  file.clear();
  file.seekp(static_cast<std::streamoff>(first.size() + 1));
  file << line << std::string(room - line.size() - 1, '%') << '\n';
  file.flush();
  return static_cast<bool>(file);
}

}  // namespace tolv
