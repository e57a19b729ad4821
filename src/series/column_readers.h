#pragma once

#include <array>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"
#include "common/series_set.h"
#include "common/text_file.h"

namespace tolv {

// Single Column layout: per series an identifier line, a first-year line,
// then one value per line until a line whose first word is not a number.
// Fills `set` (values unscaled, ids, count, year table with its summary
// row); writes its own error messages. Returns true on success.
bool rd1col(Console& console, TextInput& data, SeriesSet& set, const BuildLimits& limits);

// Multiple Columns layout: a line of column names (the first names the
// year column), then per year the year and one word per series, a
// sentinel word where a series has no value. Asks the column count and
// the sentinel. Owns its row of words and per-series state, sized once.
class MultiColumnReader {
 public:
  explicit MultiColumnReader(const BuildLimits& limits);
  bool rdmcol(Console& console, TextInput& data, SeriesSet& set);

  // Words are kept to their first 8 characters, blank padded; a word of
  // asterisks only is the single character "*".
  static constexpr int kWordLength = 8;
  using Word = std::array<char, kWordLength>;

 private:
  // Reads `count` words into words_; false at the end of the file. A
  // row that runs on over more lines is named once per file (see
  // rowsRunOn_).
  bool readWords(Console& console, TextInput& data, int count);

  BuildLimits limits_;
  int rowLine_ = 0;          // the line the words last read begin on
  bool rowsRunOn_ = false;   // a row has been named for running on over lines
  std::vector<Word> words_;     // the current row: year word, then one per series
  std::vector<int> firstYear_;  // per series: the year of its first value
  std::vector<int> lastRow_;    // per series: row of its last value so far, -1 none
  std::string line_;
};

}  // namespace tolv
