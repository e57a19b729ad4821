#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/text_file.h"
#include "series/tucson.h"

namespace tolv {

// The format-header series layout: title lines, then a header line
//   cols 3-10 number of values, cols 13-20 first year, cols 23-30 a
//   Fortran edit-descriptor text such as "(10F8.3)",
// then the values, read with that descriptor over as many lines as it
// takes.

// A parsed edit-descriptor text. Accepted: repeat counts; Iw[.m], Fw[.d],
// Ew.d[Ee], Dw.d, Gw.d[Ee] fields; nX, Tn, TLn, TRn positioning; "/"
// line breaks (with a repeat count); nested parenthesised groups with
// repeat counts; commas optional between items; blanks and case ignored.
// Values past the end of the list start a new line and go on from the
// last top-level group (or from the start), as a Fortran read does.
class EditDescriptor {
 public:
  // nullopt when the text is not an accepted descriptor or holds no field.
  static std::optional<EditDescriptor> parse(std::string_view text);

  enum class Status { kRead, kEndOfFile, kBadField };
  // Reads values.size() reals from the next lines of `in`. Fields past the
  // end of a line read as blanks (0). Stops at the first bad field or at
  // the end of the file; `read` tells how many values were stored.
  Status readValues(TextInput& in, std::span<float> values, int& read) const;

  enum class OpKind { kInteger, kReal, kSkip, kTab, kTabLeft, kTabRight, kNewLine };
  struct Op {
    OpKind kind = OpKind::kReal;
    int width = 0;     // field width, or the column / distance of a move
    int decimals = 0;  // implied decimals of a real field
  };

 private:
  std::vector<Op> ops_;   // the descriptor expanded (repeat counts unrolled)
  std::size_t reversion_ = 0;  // where a new line goes on when ops_ run out
};

inline constexpr std::string_view kFormatHeaderMark = "#";  // in column 80 of the first title line
inline constexpr int kFormatHeaderColumn = 80;

struct DatarResult {
  int count = 0;      // from the header; kEndOfData (-999) when the file ended before one
  int firstYear = 0;
  int headerLine = 0;    // the header line's number in the file
  bool tooLong = false;  // the header's count exceeds the buffer: nothing was read
  // The values could not be read whole (the file ended, or a field is no
  // number); the message is on the console.
  bool readFailed = false;
};

// Reads one format-header series, starting with `firstLine` (the line
// already read that holds the "#"), then the lines of `in`. Title lines
// (every line not beginning with "n  ") replace columns 1-80 of
// `lineBuffer`. Read failures are reported on the console; the values
// the failure left unread become kMissingValue (gaps the caller's
// missing-value test reports) while the count stays the header's.
DatarResult datar(std::string_view firstLine, std::string& lineBuffer, std::span<float> values,
                  TextInput& in, Console& console);

}  // namespace tolv
