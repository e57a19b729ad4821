#pragma once

// Checks on the text a run writes (console output, report and output
// files): its lines, and how often a piece of text occurs in it.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a console text holds only what a terminal shows as it is:
// printable ASCII and line ends.
inline bool onlyPrintable(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '\n' && (u < 0x20 || u >= 0x7F)) return false;
  }
  return true;
}

inline std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace tolv::testing
