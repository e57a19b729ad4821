#pragma once

// The ways real text files end their lines and their last line, for the
// readers' table tests: every reader must read each of them as it reads
// the same lines ended by LF. Header only.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::testing {

enum class LineEnding {
  kLf,              // Unix: every line ended by LF (the reference)
  kCrLf,            // Windows
  kCr,              // classic Mac OS
  kNoFinalEnd,      // LF, but the last line without one (spreadsheet exports)
  kTrailingBlanks,  // LF, then blanks without a line end
  kCtrlZ,           // CRLF, then the DOS end-of-file byte
  kCtrlZNoFinalEnd, // LF, the last line ended by the DOS end-of-file byte only
  kByteOrderMark,   // LF, behind a UTF-8 byte-order mark
};

inline constexpr std::array<LineEnding, 8> kAllLineEndings = {
    LineEnding::kLf,     LineEnding::kCrLf,   LineEnding::kCr,
    LineEnding::kNoFinalEnd, LineEnding::kTrailingBlanks, LineEnding::kCtrlZ,
    LineEnding::kCtrlZNoFinalEnd, LineEnding::kByteOrderMark};

inline std::string_view lineEndingName(LineEnding e) {
  switch (e) {
    case LineEnding::kLf: return "LF";
    case LineEnding::kCrLf: return "CRLF";
    case LineEnding::kCr: return "CR";
    case LineEnding::kNoFinalEnd: return "no final line end";
    case LineEnding::kTrailingBlanks: return "trailing blanks";
    case LineEnding::kCtrlZ: return "Ctrl-Z";
    case LineEnding::kCtrlZNoFinalEnd: return "Ctrl-Z without final line end";
    case LineEnding::kByteOrderMark: return "byte-order mark";
  }
  return "?";
}

// The lines as a file's content with the given ending.
inline std::string withLineEnding(const std::vector<std::string>& lines, LineEnding e) {
  const std::string_view end = e == LineEnding::kCrLf || e == LineEnding::kCtrlZ ? "\r\n"
                               : e == LineEnding::kCr                            ? "\r"
                                                                                 : "\n";
  std::string out = e == LineEnding::kByteOrderMark ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : lines) out += line + std::string(end);
  switch (e) {
    case LineEnding::kNoFinalEnd:
      out.pop_back();
      break;
    case LineEnding::kTrailingBlanks:
      out += "   ";
      break;
    case LineEnding::kCtrlZ:
      out += '\x1a';
      break;
    case LineEnding::kCtrlZNoFinalEnd:
      out.back() = '\x1a';
      break;
    default:
      break;
  }
  return out;
}

}  // namespace tolv::testing
