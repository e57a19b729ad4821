#include "series/snoop.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/fixed_format.h"

namespace tolv {
namespace {

constexpr std::size_t kShownColumns = 100;
constexpr int kPageLines = 5;

// Rulers over the shown text (from column 6). The first one marks every
// tenth column of the lines; the one shown between pages and over the
// last lines has one dot fewer between its 4 and 5, so its marks from 5
// on stand one column to the left of the columns they name.
constexpr std::string_view kRuler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8.........9.........10";
constexpr std::string_view kPageRuler =
    "     .........1.........2.........3.........4........5.........6.........7.........8.........9.........10";

// The first 100 characters of a line as shown: padded with blanks, a TAB
// shown as one blank (the console shows any other byte that is not
// printable ASCII as '?').
void shownText(std::string_view raw, std::string& text) {
  text.assign(kShownColumns, ' ');
  const std::size_t n = std::min(raw.size(), kShownColumns);
  for (std::size_t k = 0; k < n; ++k) {
    if (raw[k] != '\t') text[k] = raw[k];
  }
}

void showLine(Console& console, int number, std::string_view text) {
  writeLine(console, Line().blanks(1).i(number, 3).blanks(1).text(text).str());
}

void writeLinesRead(Console& console, int count) {
  writeLine(console, "");
  writeLine(console, Line().text(" end-of-snoop: ").i(count, 5).text(" lines read").str());
}

}  // namespace

void snoop(Console& console, TextInput& data) {
  data.rewind();
  writeLine(console, "");
  writeLine(console, " snooping in the data file (first 100 characters/line):");
  writeLine(console, kRuler);

  std::string raw;
  // The lines last read, slot n % 5 for line n: shown again at the end
  // after "read to end".
  std::array<std::string, kPageLines> recent;
  while (true) {
    int count = 0;
    char answer = ' ';
    while (data.readRawLine(raw)) {
      ++count;
      std::string& text = recent[static_cast<std::size_t>(count % kPageLines)];
      shownText(raw, text);
      if (answer == 'e') continue;
      showLine(console, count, text);
      if (count % kPageLines != 0) continue;
      writeLine(console, "");
      console.write(" more <ret>, read to end <e>, return to main program <m> ");
      answer = firstChar(readAnswer(console));
      if (answer == 'm') {
        data.rewind();
        writeLinesRead(console, count);
        return;
      }
      if (answer != 'e') writeLine(console, kPageRuler);
    }
    if (answer == 'e') {
      writeLine(console, "");
      writeLine(console, " last 5 lines in file (first 80 characters):");
      writeLine(console, kPageRuler);
      for (int n = std::max(1, count - kPageLines + 1); n <= count; ++n) {
        showLine(console, n, recent[static_cast<std::size_t>(n % kPageLines)]);
      }
    }
    data.rewind();
    writeLinesRead(console, count);
    writeLine(console, "");
    console.write(" more <ret> or return to main program <m> ");
    if (firstChar(readAnswer(console)) == 'm') return;
  }
}

}  // namespace tolv
