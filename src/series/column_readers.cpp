/*
 * Reads series values from two text layouts into a SeriesSet. rd1col reads one series after
 * another, each as an identifier line, a first-year line and one value per line. MultiColumnReader
 * reads a year column and one column per series, padded with a sentinel word. Both check counts
 * against the BuildLimits storage before writing, admit every series' years through a shared
 * YearExtremes, and return false after printing a message when the file cannot be loaded.
 */
#include "series/column_readers.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "series/load_support.h"

namespace tolv {
namespace {

// An empty line also counts as blank, since find_first_not_of finds nothing. A tab counts as text.
bool blankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

void reportRd1colFailure(Console& console, std::string_view what, std::string_view id, int series) {
  writeLine(console, Line().at(2).text(what).str());
  // The series number is shown 1-based.
  writeLine(console, Line().at(9).text("Series: ").text(id).text(" Number: ").i(series, 5).str());
  pause(console, " Hit return to continue ");
}

}  // namespace

// Blank lines are skipped everywhere. A series' values end at the first line that does not read as
// a real number, and that line is read again as the next series' identifier. The summary of the
// extremes is written on every return, success or failure.
bool rd1col(Console& console, TextInput& data, SeriesSet& set, const BuildLimits& limits) {
  std::string line;
  bool pending = false;  // `line` stopped the previous series' values: it is read again
  const auto nextNonBlank = [&]() {
    if (pending) {
      pending = false;
      return true;
    }
    while (data.readLine(line)) {
      if (!blankLine(line)) return true;
    }
    return false;
  };

  YearExtremes extremes(limits.maxYears);
  set.count = 0;
  while (true) {
    if (!nextNonBlank()) break;
    const std::string id = firstWordId(line);
    const int series = set.count;  // 0-based column of this series
    // Mended: the series count was never checked against the storage.
    if (series == limits.maxSeries) {
      reportTooManySeries(console, data.path(), id, limits.maxSeries);
      extremes.writeSummary(set);
      return false;
    }
    int firstYear = 0;
    // A file ending right after an identifier line fails like an
    // unreadable first year.
    if (!nextNonBlank() || readFreeInt(line, firstYear) != FreeReadStatus::kValue) {
      reportRd1colFailure(console, "Rd1col: Error reading series IYR value", id, series + 1);
      extremes.writeSummary(set);
      return false;
    }
    // The first-year line's number is kept so that a year error points at it rather than at the
    // last value read.
    const int firstYearLine = data.lineNumber();
    (void)set.valuesFor(series, 0);
    int n = 0;
    while (nextNonBlank()) {
      float value = 0.0f;
      if (readFreeReal(line, value) != FreeReadStatus::kValue) {
        pending = true;
        break;
      }
      // Mended: a series longer than the values matrix was written past it.
      if (n == limits.maxYears) {
        reportSeriesTooLong(console, data.path(), id, limits.maxYears);
        extremes.writeSummary(set);
        return false;
      }
      // The column is grown to n+1 places and value n is written into the last of them.
      set.valuesFor(series, n + 1)[static_cast<std::size_t>(n)] = value;
      ++n;
    }
    // Mended: a huge first year overflowed the last year's computation.
    if (!admitSeriesYears(console, {data.path(), firstYearLine, id}, firstYear, n, extremes)) {
      extremes.writeSummary(set);
      return false;
    }
    set.ids[static_cast<std::size_t>(series)] = id;
    // For example, first year 1900 with 3 values gives {1900, 1902, 3}.
    set.years[series] = {firstYear, firstYear + n - 1, n};
    // The series is counted only after all its checks pass, so set.count never includes a rejected
    // series.
    ++set.count;
  }
  extremes.writeSummary(set);
  return true;
}

// words_ holds the year word plus one word per series. lastRow_ −1 marks a series that has had no
// value yet; firstYear_ is set by its first value.
MultiColumnReader::MultiColumnReader(const BuildLimits& limits)
    : limits_(limits),
      words_(static_cast<std::size_t>(limits.maxSeries) + 1),
      firstYear_(static_cast<std::size_t>(limits.maxSeries), 0),
      lastRow_(static_cast<std::size_t>(limits.maxSeries), -1) {}

// A list-directed read of `count` words: it goes on over following lines
// while a line holds fewer and drops the rest of the last line it read.
bool MultiColumnReader::readWords(Console& console, TextInput& data, int count) {
  int have = 0;
  while (have < count) {
    // At end of file the row being built is given up, so a partial last row is never returned.
    if (!data.readLine(line_)) return false;
    if (have == 0) {
      rowLine_ = data.lineNumber();
    } else if (!rowsRunOn_) {
      // A short row takes the words it lacks from the next line and drops
      // the rest of it: what follows stands in other columns and years.
      rowsRunOn_ = true;
      writeLine(console, "");
      writeLine(console, fmt::format(" Warning: file {}, line {} holds {} of the {} words of a row; the row goes on",
                                     data.path(), rowLine_, have, count));
      writeLine(console, fmt::format(" over line {} (and more if need be), and the words left on the last line it",
                                     data.lineNumber()));
      writeLine(console, " takes are dropped.");
    }
    std::size_t pos = 0;
    while (have < count) {
      // Spaces and commas both separate words, and runs of them collapse, so ",," adds no empty
      // word.
      pos = line_.find_first_not_of(" ,", pos);
      if (pos == std::string::npos) break;
      std::size_t end = line_.find_first_of(" ,", pos);
      if (end == std::string::npos) end = line_.size();
      const std::string_view word(line_.data() + pos, end - pos);
      Word& w = words_[static_cast<std::size_t>(have++)];
      w.fill(' ');
      // Any run of asterisks becomes a single "*", so a sentinel entered as "*" matches a padded
      // field of any width.
      if (word.find_first_not_of('*') == std::string_view::npos) {
        w[0] = '*';
      } else {
        // Longer words are cut to kWordLength. Words past `count` on the last line read are not
        // taken.
        std::copy_n(word.begin(), std::min<std::size_t>(word.size(), kWordLength), w.begin());
      }
      pos = end;
    }
  }
  return true;
}

bool MultiColumnReader::rdmcol(Console& console, TextInput& data, SeriesSet& set) {
  set.count = 0;
  YearExtremes extremes(limits_.maxYears);
  // set.count stays 0 until the end, so a read that fails below leaves this empty-set summary
  // standing.
  extremes.writeSummary(set);

  writeLine(console, "");
  writeLine(console, " Enter the total number of columns in your file");
  console.write(" [Program assumes Col_1 contains the X values] : ");
  const std::string answer = readAnswer(console);
  // Only the first four characters of the answer are read as the column count.
  const std::optional<long long> columns = readFixedInt(fixedColumns(answer, 1, 4));
  if (!columns) {
    stopOnReadError("Enter the total number of columns in your file", answer);
  }
  const int ncol = static_cast<int>(*columns);

  writeLine(console, "");
  writeLine(console, " Enter the sentinal value or character used to ");
  console.write(" pad the records [can not be spaces, if ******* enter *] : ");
  Word sentinel;
  const std::string sentinelText = fixedColumns(readAnswer(console), 1, kWordLength);
  // The sentinel is compared as a whole fixed-width word against each field filled with blanks and
  // then copied, so its blank padding must match too.
  std::copy_n(sentinelText.begin(), kWordLength, sentinel.begin());

  const int nseries = ncol - 1;
  if (ncol < 1) {
    writeLine(console, "");
    writeLine(console, " The file needs at least its year column: enter 1 or more columns.");
    return false;
  }
  // Mended: the column count was never checked against the storage.
  if (nseries > limits_.maxSeries) {
    reportTooManyColumns(console, data.path(), ncol, limits_.maxSeries);
    return false;
  }
  // Reset per file, so the warning about rows running over lines is printed at most once for each
  // file.
  rowsRunOn_ = false;
  if (!readWords(console, data, ncol)) {
    writeLine(console, "");
    writeLine(console, " The file ends before its column names.");
    return false;
  }
  // The header row gives the series names from word 1 on; word 0, over the year column, is not
  // used.
  for (int j = 0; j < nseries; ++j) {
    const Word& w = words_[static_cast<std::size_t>(j) + 1];
    set.ids[static_cast<std::size_t>(j)] = std::string(w.begin(), w.end());
    lastRow_[static_cast<std::size_t>(j)] = -1;
  }
  if (nseries > 0) (void)set.valuesFor(nseries - 1, 0);

  int rows = 0;
  while (readWords(console, data, ncol)) {
    // Mended: more rows than the storage holds were written past it.
    if (++rows > limits_.maxYears) {
      reportTooManyRows(console, data.path(), limits_.maxYears);
      return false;
    }
    bool haveYear = false;
    int year = 0;
    for (int j = 0; j < nseries; ++j) {
      const Word& w = words_[static_cast<std::size_t>(j) + 1];
      if (w == sentinel) continue;
      const std::string_view word(w.data(), w.size());
      // The year word is read only when the row holds a value, so a row of sentinels may carry any
      // year word.
      if (!haveYear) {
        const Word& y = words_[0];
        if (readFreeInt(std::string_view(y.data(), y.size()), year) != FreeReadStatus::kValue) {
          writeLine(console, "");
          writeLine(console, " Error reading time steps");
          writeLine(console, fmt::format(" File {}, line {}: the year word \"{}\" of this row is not a whole number.",
                                         data.path(), rowLine_, trimRight(std::string_view(y.data(), y.size()))));
          return false;
        }
        haveYear = true;
      }
      float value = 0.0f;
      if (readFreeReal(word, value) != FreeReadStatus::kValue) {
        writeLine(console, "");
        writeLine(console, " Error reading y values check sentinel if ******* enter *");
        writeLine(console, fmt::format(" File {}, line {}: the word \"{}\" in column {} (series {}, year {}) is",
                                       data.path(), rowLine_, trimRight(word), j + 2,
                                       trimRight(set.ids[static_cast<std::size_t>(j)]), year));
        writeLine(console, " neither a number nor the sentinel.");
        return false;
      }
      const std::size_t s = static_cast<std::size_t>(j);
      // The first value of a series fixes its first year; later rows are placed by their distance
      // from it.
      if (lastRow_[s] < 0) firstYear_[s] = year;
      // Mended: values stay on their rows' years; a sentinel inside the
      // span becomes a gap instead of closing the series up.
      const long long row = static_cast<long long>(year) - firstYear_[s];
      // Years must rise strictly within each series. Say the last value fell in 1904 with first
      // year 1901 (lastRow 3): a row for 1903 gives row 2 ≤ 3 and stops the read.
      if (row <= lastRow_[s]) {
        writeLine(console, "");
        writeLine(console, fmt::format(" Error reading time steps: year {} of series {} does not follow year {}",
                                       year, trimRight(set.ids[s]), firstYear_[s] + lastRow_[s]));
        writeLine(console, fmt::format(" File {}, line {}: the years of the rows must increase.", data.path(),
                                       rowLine_));
        return false;
      }
      if (row >= limits_.maxYears) {
        reportSeriesTooLong(console, data.path(), set.ids[s], limits_.maxYears);
        return false;
      }
      // Every value's year counts towards the data set's span.
      if (!admitSeriesYears(console, {data.path(), rowLine_, set.ids[s]}, year, 1, extremes)) return false;
      const std::span<float> column = set.valuesFor(j, static_cast<int>(row) + 1);
      // The rows skipped since the last value become kMissingValue. From 1901 to a next value in
      // 1904, rows 1 and 2 are gaps and lastRow becomes 3.
      for (long long gap = lastRow_[s] + 1; gap < row; ++gap) column[static_cast<std::size_t>(gap)] = kMissingValue;
      column[static_cast<std::size_t>(row)] = value;
      lastRow_[s] = static_cast<int>(row);
    }
  }

  for (int j = 0; j < nseries; ++j) {
    const std::size_t s = static_cast<std::size_t>(j);
    if (lastRow_[s] < 0) {
      // A series that holds only sentinels keeps its column but gets the empty span {0, −1, 0}.
      set.years[j] = {0, -1, 0};
      writeLine(console, fmt::format(" Series {} holds no values (only the sentinel).", trimRight(set.ids[s])));
      continue;
    }
    set.years[j] = {firstYear_[s], firstYear_[s] + lastRow_[s], lastRow_[s] + 1};
  }
  // Every column counts as a series here, including those with no values.
  set.count = nseries;
  extremes.writeSummary(set);
  return true;
}

}  // namespace tolv
