#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"
#include "common/text_file.h"

namespace tolv {

// The Tucson decadal layouts (ITRDB "decade" files), one series per call:
//   ring widths: id (cols 1-8), line year (9-12), ten I6 values (13-72),
//                tag (75-80); values in 0.01 mm ended by 999 or in
//                0.001 mm ended by -9999;
//   chronology:  id (1-6), line year (7-10), ten pairs of I4 index x 1000
//                and I3 sample depth (11-80), tag (83-88); empty slots
//                hold the filler 9990 with depth 0.
// A line year that does not fit four columns (below -999) widens into the
// identifier's columns; see lineYearColumns().

enum class TucsonLayout {
  kRingWidths,  // modes "mr" (read) and "mw" (write)
  kChronology,  // modes "ir" (read) and "iw" (write)
};

// End-of-data value of the series number and count, and the end markers.
inline constexpr int kEndOfData = -999;
inline constexpr int kHundredthsMarker = 999;      // ring widths in 0.01 mm
inline constexpr int kThousandthsMarker = -9999;   // ring widths in 0.001 mm
inline constexpr int kChronologyFiller = 9990;     // chronology slot without a value
inline constexpr int kTucsonLineLength = 100;      // columns a reader looks at
inline constexpr int kValuesPerLine = 10;
// Title lines a read call takes before a series; the next one ends the call.
inline constexpr int kMaxTitleLines = 25;
// An identifier passed in as this text makes a chronology read drop the
// sample depths.
inline constexpr std::string_view kNoDepthsId = "******";

// Where the identifier and the line year stand on a data line: the year
// field is 4 columns wide unless the year needs the minus sign in front
// of four digits (5 columns) or is -1000 or below -9999 (6 columns).
struct LineYearColumns {
  int idWidth = 8;    // identifier: columns 1..idWidth
  int yearWidth = 4;  // line year: the next yearWidth columns
};
LineYearColumns lineYearColumns(TucsonLayout layout, int lineYear);

// Year y's place in its decade, 0..9 (floor modulo, also for negative years).
inline int decadeSlot(int year) { return ((year % 10) + 10) % 10; }

// ---- Writing ("mw", "iw") ---------------------------------------------

struct TucsonSeriesOut {
  std::string_view id{};          // first 8 (ring widths) or 6 (chronology) characters used
  int firstYear = 0;
  std::span<const float> values{};  // ring widths in mm / indices; count = size
  std::string_view tag{};         // 6 characters, written at columns 75 / 83
  std::span<const int> depths{};  // chronology only; empty or depths[0] <= 0 writes depth 1
};

// Writes the data lines of one series (callers write their title lines
// first). Ring widths go out in 0.001 mm with the -9999 marker, a value
// rounding to 999 as 1000 so that it cannot end the series; a chronology
// ends with filler slots, with a line of fillers only when its last value
// fills slot 10. An empty series writes nothing. A value or depth too
// wide for its field is written as asterisks (such a line reads back as a
// title line); returns how many fields were, so the caller can say so.
int trrw(TextOutput& out, TucsonLayout layout, const TucsonSeriesOut& series);

// Lines kept in memory, each ended by LF, to be written to a file later:
// line groups formatted on several threads and written in series order.
struct LineBuffer {
  std::string text;
  void writeLine(std::string_view line) {
    text.append(line);
    text.push_back('\n');
  }
};

// The same lines as trrw into a file, appended to `out`.
int trrw(LineBuffer& out, TucsonLayout layout, const TucsonSeriesOut& series);

// ---- Reading ("mr", "ir") ---------------------------------------------

struct TucsonReadOptions {
  TucsonLayout layout = TucsonLayout::kRingWidths;
  bool keepDepths = true;  // chronology: store the sample depths
};

// The reading caller's state between calls.
struct TucsonReadState {
  // Counted up by every call (from max(n, 0)); kEndOfData at the end of
  // the file. Reading starts with 0, which also clears `titles`.
  int seriesNumber = 0;
  // The first three title lines of a call replace these lines.
  std::array<std::string, 3> titles;
  // A line read by one call that begins the next series (see
  // TucsonIssue::kEndedByNextSeries): the next call starts with it.
  std::string nextLine;
  bool hasNextLine = false;
};

// What went wrong with a series, or how it ended without its end marker.
enum class TucsonIssue {
  kNone,
  // More values than the buffer (maxYears): the reading stopped there and
  // `count` is the buffer's size.
  kTooLong,
  // A line inside the series (after its first data line, before its end)
  // is no data line: letters or other bytes in a number field. Mended:
  // such a line was a title line, shifting the rest by a decade.
  kUnreadableLine,
  // A format-header series whose values could not be read whole (datar
  // has said so on the console).
  kBadValues,
  // No end marker (ring widths): the line `issueLine` belongs to another
  // series, which the next call reads. Mended: the series ran on into the
  // next one, taking its last line's blank fields as zero rings.
  kEndedByNextSeries,
  // No end marker before the end of the file. Mended: the series was
  // dropped without a word.
  kEndedByEndOfFile,
  // The reasons a call delivers no values, which fail a ring-width load
  // (a chronology series without values gets its row all the same):
  // the end marker (or a chronology filler) in the first field of the
  // series' range, on the data line `issueLine`;
  kOnlyEndMarker,
  // the title line `issueLine` is one more than a call reads;
  kTooManyTitleLines,
  // "#" in column 80 of the line `firstLine`, and no format-header line
  // after it up to the end of the file (`issueLine`, its last line);
  kNoFormatHeader,
  // a format-header line (`issueLine`) giving a number of values below 1.
  kHeaderWithoutValues,
};

struct TucsonSeriesIn {
  std::string id;       // 8 characters, blank padded
  int firstYear = 0;
  int count = 0;        // values delivered; kEndOfData at the end of the file
  std::span<const float> values;  // the reader's buffer, `count` values
  std::span<const int> depths;    // chronology with keepDepths
  std::string title;    // 100 characters: the first title line of this call
  int firstLine = 0;    // line of the series' first data line (or its "#" line)
  int yearLine = 0;     // line its first year was read from (a format-header series: the header)
  TucsonIssue issue = TucsonIssue::kNone;
  // kUnreadableLine and kEndedByNextSeries: the line concerned;
  // kEndedByEndOfFile: the file's last line. A series ended without its
  // marker ends at its last value (blank fields after it are no rings);
  // its values are taken in 0.01 mm, as nothing tells their unit.
  int issueLine = 0;
};

// Reads one Tucson series per call from the current position; owns the
// one-series buffer (maxYears values and depths), sized once. A series
// whose first line has "#" in column 80 is a format-header series.
class TucsonReader {
 public:
  explicit TucsonReader(const BuildLimits& limits);

  // Title lines met are echoed to `console`. The result's spans stay
  // valid until the next call.
  TucsonSeriesIn trrw(TextInput& in, Console& console, const TucsonReadOptions& options,
                      TucsonReadState& state);

  int capacity() const { return static_cast<int>(values_.size()) - kValuesPerLine; }

 private:
  std::span<float> series() { return std::span<float>(values_).first(static_cast<std::size_t>(capacity())); }

  // The one-series buffer, with a line's room after it for the ten values
  // of a line decoded whole (see trrw).
  std::vector<float> values_;
  std::vector<int> depths_;
  std::string line_;  // the current line, padded to kTucsonLineLength
};

}  // namespace tolv
