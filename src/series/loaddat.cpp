/*
 * Reads one data set into a SeriesSet through a menu-driven dialogue. DataSetLoader::loaddat wraps
 * chooseAndRead, which shows the menu, reads the choice and, for the column layouts, skips header
 * lines before dispatching. The Tucson layouts go through loadTucson, which pulls one series at a
 * time from the TucsonReader, checks its issue, the storage and its years, then stores it. Every
 * path ends in finished (success or empty set) or failed (message, pause, kLoadFailed). The loader
 * owns its readers and the per-series line table, so repeated loads reuse them.
 */
#include "series/loaddat.h"

#include <cassert>
#include <cctype>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "series/format_header.h"

namespace tolv {
namespace {

// Screen columns for the menu text and for the prompt arrow; the prompts are also the questions
// named when a batch answer stops the program.
constexpr int kMenuColumn = 19;
constexpr int kArrowColumn = 50;
constexpr std::string_view kBatchPrompt = "Enter a value [0-4], <RET> for [1], or [Q]uit";
constexpr std::string_view kSinglePrompt = "Enter a value between [0-4] or [Q]uit";
constexpr std::string_view kContinuePause = "             Hit RETURN to Continue";

// The enumerator values are the digits typed at the menu, so a digit answer converts straight to a
// Choice.
enum Choice { kHelp = 0, kRingWidths = 1, kChronologies = 2, kSingleColumn = 3, kMultipleColumns = 4 };

// The text put into a missing ITRDB title line, at columns 1 and 59.
constexpr std::array<std::string_view, 3> kMissingTitle = {
    "1st itrdb line missing", "2nd itrdb line missing", "3rd itrdb line missing"};
constexpr int kMissingTitleSecondColumn = 59;

// The batch menu marks ring widths as the <RET> default and adds the blank line and hint; the
// single menu shows plain choices.
void showMenu(Console& console, LoadMenu menu) {
  const bool batch = menu == LoadMenu::kBatch;
  const auto item = [&](std::string_view text) { writeLine(console, Line().at(kMenuColumn).text(text).str()); };
  writeLine(console, "");
  item("__ Input Data Format Menu __");
  item("_____________________________");
  writeLine(console, "");
  item(batch ? "Raw ring-widths (Decade) <[1]>" : "Raw ring-widths (Decade)  [1]");
  item("Chronologies (Index)      [2]");
  item("Single Column             [3]");
  item("Multiple Columns          [4]");
  item("Enter zer0 for HELP       [0]");
  if (batch) {
    item(std::string(29, ' '));
    item("Hit <RET> for optn 1 VEZI RWL");
  }
  item("_____________________________");
  writeLine(console, "");
  writePrompt(console, batch ? kBatchPrompt : kSinglePrompt, kArrowColumn);
}

// Each title is padded to kTitleLength first, so the blank test and both replacements stay inside
// the string even for short or empty titles.
void markMissingTitles(std::array<std::string, 3>& titles) {
  for (std::size_t k = 0; k < titles.size(); ++k) {
    std::string& t = titles[k];
    t.resize(kTitleLength, ' ');
    // A title whose first 6 columns are blank counts as missing; any other title is kept as read.
    if (t.compare(0, 6, "      ") != 0) continue;
    t.replace(0, kMissingTitle[k].size(), kMissingTitle[k]);
    // Column 59 is 1-based, hence the index 58; the same marker text appears at column 1 and
    // column 59.
    t.replace(kMissingTitleSecondColumn - 1, kMissingTitle[k].size(), kMissingTitle[k]);
  }
}

// Says what went wrong with a Tucson series. True when the series stands
// (a missing end marker: a warning), false when the load fails.
bool reportTucsonIssue(Console& console, const SeriesPlace& place, const TucsonSeriesIn& series, TucsonLayout layout,
                       int maxYears) {
  // Ids are stored padded; the messages show them without trailing blanks.
  const std::string_view id = trimRight(place.id);
  const auto endedAt = [&](std::string_view why) {
    writeLine(console, "");
    writeLine(console, fmt::format(" Warning: file {}, line {}: series {} has no end marker; {}.", place.file,
                                   series.issueLine, id, why));
    // The last year is firstYear + count - 1, e.g. first year 1900 with 120 values ends at 2019.
    writeLine(console, fmt::format(" The series ends at its last value, year {}{}.", series.firstYear + series.count - 1,
                                   layout == TucsonLayout::kRingWidths ? "; its values are taken in 0.01 mm" : ""));
    return true;
  };
  switch (series.issue) {
    case TucsonIssue::kNone:
      return true;
    case TucsonIssue::kEndedByNextSeries:
      return endedAt("this line begins another series");
    case TucsonIssue::kEndedByEndOfFile:
      return endedAt("the file ends here");
    case TucsonIssue::kTooLong:
      reportSeriesTooLong(console, place.file, place.id, maxYears);
      return false;
    case TucsonIssue::kUnreadableLine:
      writeMessage(console, fmt::format(" File {}, line {}: this line inside series {} is not a data line (a number "
                                        "field holds other characters).",
                                        place.file, series.issueLine, id));
      return false;
    case TucsonIssue::kBadValues:
      writeMessage(console, fmt::format(" File {}, line {}: the values of series {} could not be read whole.",
                                        place.file, place.line, id));
      return false;
    case TucsonIssue::kOnlyEndMarker:
    case TucsonIssue::kTooManyTitleLines:
    case TucsonIssue::kNoFormatHeader:
    case TucsonIssue::kHeaderWithoutValues:
      // These issues are judged by loadTucson through the series' count, so the load is not
      // stopped here.
      return true;  // the count tells whether the load can go on
  }
  // Reached only for a value outside the enumerators, which fails the load.
  return false;
}

// Once per file: a TAB moves what follows it in the line to the next
// multiple of 8 columns, which need not be where the file's writer meant.
void warnTab(Console& console, const TextInput& data) {
  // The caller shows this at most once per load, at the first read after the file reports a TAB
  // line.
  writeLine(console, "");
  writeLine(console, fmt::format(" Warning: file {}, line {} holds a TAB character (the first line that does).",
                                 data.path(), data.firstTabLine()));
  writeLine(console, " A TAB is read as blanks up to the next multiple of 8 columns, so values in");
  writeLine(console, " fixed columns after it may stand elsewhere than the file seems to show them.");
}

// Where and why a call read no series, under the fatal warning.
void explainUnreadable(Console& console, const SeriesPlace& place, const TucsonSeriesIn& series) {
  // Gives the detail under the fatal warning for a series whose count marks it unreadable.
  const std::string_view id = trimRight(place.id);
  switch (series.issue) {
    case TucsonIssue::kOnlyEndMarker:
      writeLine(console, fmt::format(" File {}, line {}: series {} holds no value: its first data line (year {})",
                                     place.file, series.issueLine, id, series.firstYear));
      writeLine(console, " begins with its end marker.");
      return;
    case TucsonIssue::kTooManyTitleLines:
      writeLine(console, fmt::format(" File {}, line {}: the {}th title line (a line that is no data line) before",
                                     place.file, series.issueLine, kMaxTitleLines + 1));
      writeLine(console, fmt::format(" a series; at most {} are read before a series' first data line.",
                                     kMaxTitleLines));
      return;
    case TucsonIssue::kNoFormatHeader:
      writeLine(console, fmt::format(" File {}, line {}: \"{}\" in column {} begins a format-header series, but no",
                                     place.file, place.line, kFormatHeaderMark, kFormatHeaderColumn));
      writeLine(console, " header line (values in columns 3-10, first year in 13-20, format in 23-30)");
      writeLine(console, fmt::format(" follows up to the end of the file at line {}.", series.issueLine));
      return;
    case TucsonIssue::kHeaderWithoutValues:
      writeLine(console, fmt::format(" File {}, line {}: the header line of series {} gives {} values.", place.file,
                                     series.issueLine, id, series.count));
      return;
    default:
      writeLine(console, fmt::format(" File {}, line {}: series {} holds no value.", place.file, place.line, id));
      return;
  }
}

}  // namespace

LoadOptions loadOptionsFor(const ProgramProfile& profile, FormatHelp formatHelp) {
  return LoadOptions{.menu = profile.isBatch() ? LoadMenu::kBatch : LoadMenu::kSingle,
                     .limits = profile.limits,
                     .formatHelp = formatHelp};
}

// seriesLines_ gets one slot per storable series, so loadTucson can index it by series number
// without growing it.
DataSetLoader::DataSetLoader(const LoadOptions& options)
    : options_(options),
      tucson_(options.limits),
      columns_(options.limits),
      seriesLines_(static_cast<std::size_t>(options.limits.maxSeries), 0) {}

int DataSetLoader::failed(Console& console) {
  writeMessage(console, " Input data not read in successfully");
  pause(console, kContinuePause);
  return kLoadFailed;
}

// The summary row's count is the data set's span; zero means nothing usable was read, whether no
// series (count 0) or only series without values.
int DataSetLoader::finished(Console& console, const TextInput& data, const SeriesSet& set, bool namesRepeatedIds,
                            std::span<const int> firstLines) {
  // Mended: an empty file, one of header lines only, or one read with the
  // wrong layout was read "successfully" with no series, and the run went
  // on with nothing.
  if (set.summary().count == 0) {
    writeMessage(console,
                 set.count == 0
                     ? fmt::format(" No series found in file {}: is its layout the one chosen?", data.path())
                     : fmt::format(" No values found in the {} series of file {}: is its layout the one chosen?",
                                   set.count, data.path()));
    return failed(console);
  }
  // Repeated ids are named only after the set is known to hold values, and only where the caller
  // asks.
  if (namesRepeatedIds) repeatedIds_.warn(console, data.path(), set, firstLines);
  writeLine(console, "");
  writeLine(console, " Input data read successfully");
  return kLoadOk;
}

// A line too long for any layout fails this load; other stops such as ProgramStop pass through to
// the caller.
int DataSetLoader::loaddat(Console& console, TextInput& data, SeriesSet& set) {
  try {
    return chooseAndRead(console, data, set);
  } catch (const LineTooLong& stop) {
    writeMessage(console, " " + stop.message());
    return failed(console);
  }
}

int DataSetLoader::chooseAndRead(Console& console, TextInput& data, SeriesSet& set) {
  // The year table must already hold a row for each storable series; loadTucson writes rows up to
  // maxSeries - 1 without growing it.
  assert(set.years.capacity() >= options_.limits.maxSeries);
  std::string skipped;
  while (true) {
    showMenu(console, options_.menu);
    // The batch answer keeps choice 1 when its first character is a blank; a digit replaces it,
    // and anything else stops the program.
    int choice = kRingWidths;
    if (options_.menu == LoadMenu::kBatch) {
      const std::string answer = readAnswer(console);
      const char c = firstChar(answer);
      if (std::isdigit(static_cast<unsigned char>(c))) {
        // Only the first character counts: "12" selects 1, and "7" reaches the warning in the
        // switch below.
        choice = c - '0';
      } else if (c != ' ') {
        stopOnReadError(kBatchPrompt, answer);
      }
    } else {
      // Q, any word, or a lone "," or "/": nothing loaded.
      if (readFreeAnswer(console, choice) != FreeReadStatus::kValue) return kLoadOk;
    }

    bool fileEnded = false;
    int lines = 0;
    // Choices above 4 also pass through this question and skip, then fall to the warning below.
    if (choice >= kSingleColumn) {
      writeLine(console, "");
      writeLine(console, " Enter number of file header lines to skip");
      writeLine(console, " before reading data or columns. If none then");
      writePrompt(console, "enter a zer[0] for none", kArrowColumn);
      int skip = 0;
      std::string answer;
      if (readFreeAnswer(console, skip, &answer) != FreeReadStatus::kValue) {
        stopOnReadError("Enter number of file header lines to skip", answer);
      }
      // A skip of zero or less reads no line; `lines` ends as the count actually skipped.
      for (; lines < skip; ++lines) {
        if (!data.readLine(skipped)) {
          fileEnded = true;
          break;
        }
      }
      // Only a real column choice fails on a short file; other choices fall through to the switch
      // as usual.
      if (fileEnded && (choice == kSingleColumn || choice == kMultipleColumns)) {
        // Chosen: asking to skip more lines than the file holds is a
        // mistake the user hears about, not an empty data set.
        writeLine(console, "");
        writeLine(console, fmt::format(" File {} holds only {} lines, fewer than the {} header lines to skip.",
                                       data.path(), lines, skip));
        return failed(console);
      }
    }

    switch (choice) {
      case kHelp:
        // The help may page through the file, and the menu is shown again afterwards.
        if (options_.formatHelp != nullptr) options_.formatHelp(console, data);
        continue;
      case kRingWidths:
        return loadTucson(console, data, set, TucsonLayout::kRingWidths);
      case kChronologies:
        return loadTucson(console, data, set, TucsonLayout::kChronology);
      case kSingleColumn:
      case kMultipleColumns: {
        // Column reads pass no line table, so repeated ids are named without line numbers.
        const bool ok = choice == kSingleColumn ? rd1col(console, data, set, options_.limits)
                                                : columns_.rdmcol(console, data, set);
        return ok ? finished(console, data, set, true, {}) : failed(console);
      }
      default:
        writeLine(console, "");
        writeLine(console, " WARNING: You must enter a value between 0 and 7");
        pause(console, kContinuePause);
        continue;
    }
  }
}

// The reader's state carries titles and the series number across calls; kEndOfData in it ends the
// loop.
int DataSetLoader::loadTucson(Console& console, TextInput& data, SeriesSet& set, TucsonLayout layout) {
  const bool ringWidths = layout == TucsonLayout::kRingWidths;
  const TucsonReadOptions options{.layout = layout, .keepDepths = false};
  TucsonReadState state;
  YearExtremes extremes(options_.limits.maxYears);
  // The count restarts at zero, so a failed or repeated load overwrites earlier series from slot
  // 0.
  set.count = 0;
  bool tabNamed = false;
  // The summary row is written even on failure, so the year table matches the series stored so
  // far.
  const auto fail = [&]() {
    extremes.writeSummary(set);
    return failed(console);
  };
  while (true) {
    const TucsonSeriesIn series = tucson_.trrw(data, console, options, state);
    if (!tabNamed && data.firstTabLine() > 0) {
      warnTab(console, data);
      tabNamed = true;
    }
    if (ringWidths) markMissingTitles(state.titles);
    // Titles are copied after each read so the set holds the latest titles even if the load stops
    // early.
    set.titles = state.titles;
    const SeriesPlace place{data.path(), series.firstLine, series.id};
    if (!reportTucsonIssue(console, place, series, layout, options_.limits.maxYears)) return fail();
    // A chronology read has no such check, but a negative count (a
    // format-header file ending before its header) is no series either.
    const bool unreadable = ringWidths ? series.count < 1 : series.count < 0;
    // An unreadable result at end of data is not fatal; the next line ends the loop instead.
    if (unreadable && state.seriesNumber != kEndOfData) {
      writeLine(console, "");
      writeLine(console, " WARNING: Fatal error reading data from input file.");
      writeLine(console, "          Suggest checking file format and/or file type");
      writeLine(console, "          Unix/Dos/Mac?");
      explainUnreadable(console, place, series);
      pause(console, " Hit Return to Continue");
      extremes.writeSummary(set);
      return kLoadFailed;
    }
    if (state.seriesNumber == kEndOfData) break;
    // Mended: more than maxSeries series were read past the storage.
    if (set.count == options_.limits.maxSeries) {
      reportTooManySeries(console, data.path(), series.id, options_.limits.maxSeries);
      return fail();
    }
    // Years are reported at the line that gives the first year, not the series' first line.
    if (!admitSeriesYears(console, {place.file, series.yearLine, place.id}, series.firstYear, series.count,
                          extremes)) {
      return fail();
    }
    const int j = set.count;
    // valuesFor makes column j hold at least the series' length before its values are copied from
    // row 0.
    std::ranges::copy(series.values, set.valuesFor(j, static_cast<int>(series.values.size())).begin());
    set.ids[static_cast<std::size_t>(j)] = series.id;
    // Example: first year 1900, 120 values gives the row (1900, 2019, 120).
    set.years[j] = {series.firstYear, series.firstYear + series.count - 1, series.count};
    seriesLines_[static_cast<std::size_t>(j)] = series.firstLine;
    ++set.count;
  }
  extremes.writeSummary(set);
  // Ring widths ask for repeated ids to be named; chronologies of one site share ids as a rule.
  return finished(console, data, set, ringWidths, seriesLines_);
}

// Builds a fresh loader each call, so its buffers are allocated per load.
int loaddat(Console& console, TextInput& data, SeriesSet& set, const LoadOptions& options) {
  DataSetLoader loader(options);
  return loader.loaddat(console, data, set);
}

}  // namespace tolv
