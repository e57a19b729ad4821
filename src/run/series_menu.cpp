/*
 * Runs the series-processing step of a data set: length statistics of the set as loaded, a menu
 * that censors or truncates the loaded series in place, and a copy of the resulting values for the
 * engine runs. seriesMenu loops until a choice goes through and writes its report line only then.
 * keepCensoredCopy runs after the menu whatever was chosen. The statistics in the run state are
 * recomputed only when something was censored, so their median always describes the set the engine
 * will use.
 */
#include "run/series_menu.h"

#include <algorithm>
#include <optional>

#include "common/fixed_format.h"
#include "run/censoring.h"
#include "run/segment_statistics.h"

namespace tolv {
namespace {

constexpr int kArrowColumn = 50;

// Choices 2 to 7 put their digit at column 46, under the "1" of "<1>" at column 45. The last item
// is written as a prompt so the answer is typed on its line.
void writeMenu(Console& console) {
  writeLine(console, "");
  writeLine(console, " Series processing options (/ to exit):");
  writeLine(console, Line().at(2).text("All series processed as read in").at(45).text("<1>").str());
  const char* items[] = {"Keep series with MINIMUM SEGMENT length", "Keep series BEFORE a MAXIMUM start year",
                         "Keep series AFTER a MINIMUM start year",  "Truncate BEFORE a MINIMUM start year",
                         "Truncate AFTER a MAXIMUM end year",       "Keep series over a COMMON PERIOD only"};
  for (int k = 0; k < 6; ++k) {
    Line line;
    line.at(2).text(items[k]).at(46).i(k + 2, 1);
    if (k < 5) {
      writeLine(console, line.str());
    } else {
      writePrompt(console, line.str(), kArrowColumn, 1);
    }
  }
}

// A number typed in free form; the prompt comes again until one is read.
int askNumber(Console& console, std::string_view prompt) {
  for (;;) {
    writeLine(console, "");
    writePrompt(console, prompt, kArrowColumn);
    int value = 0;
    // Anything other than a readable value (an empty or unreadable answer) prints the blank line
    // and the prompt again.
    if (readFreeAnswer(console, value) == FreeReadStatus::kValue) return value;
  }
}

// No series qualified for a censoring: say so, pause, and the menu again.
void warnNoneKept(Console& console, const std::string& which) {
  writeLine(console, "");
  writeLine(console, " *** Warning: No series were found " + which);
  writeLine(console, "     Try again or quit the program.");
  writeLine(console, "");
  pause(console, " Hit Return to continue");
}

// Choices 2 to 6: one number typed, then a censoring (which may keep no
// series) or a truncation (censor nullptr).
struct OneNumberChoice {
  CensorOption option;
  std::string_view prompt;
  bool (*censor)(int, SeriesSet&, Console&, std::span<int>);
  std::string_view noneKept;  // after "No series were found "
  std::string_view reportLine;
};

// Indexed by the menu digit minus '2': '2' is the minimum segment length, and '5' and '6' are the
// two truncations, which have no censor and so can never end with no series kept.
constexpr OneNumberChoice kOneNumberChoices[] = {
    {CensorOption::kMinSegmentLength, "Enter the MINIMUM segment length", cenbyseg,
     "with a segment length of at least", " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH: "},
    {CensorOption::kMaxStartYear, "Enter the MAXIMUM starting year", cenbyify, "that start ON or BEFORE ",
     " DATA ARE CENSORED BY MAXIMUM START YEAR: "},
    {CensorOption::kMinStartYear, "Enter the MINIMUM start year", cenayify, "that start ON or AFTER ",
     " DATA ARE CENSORED BY MINIMUM START YEAR: "},
    {CensorOption::kTruncateBefore, "Truncate series BEFORE a MINIMUM start year", nullptr, "",
     " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR: "},
    {CensorOption::kTruncateAfter, "Truncate series AFTER a MAXIMUM end year", nullptr, "",
     " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR: "},
};

// The menu until a choice goes through; nullopt for "as read in".
std::optional<CensorRecord> seriesMenu(RunContext& ctx) {
  SeriesSet& set = ctx.state.series;
  Console& console = ctx.console;
  for (;;) {
    writeMenu(console);
    const char answer = firstChar(readAnswer(console));
    // Only the first character of the answer counts; any character not handled below shows the
    // menu again.
    switch (answer) {
      case '/':
        throw UserStop();
      case ' ':
      case '1':
        return std::nullopt;
      case '2':
      case '3':
      case '4':
      case '5':
      case '6': {
        // The censor works on the set together with the run's load order and reports whether any
        // series is left.
        const OneNumberChoice& choice = kOneNumberChoices[answer - '2'];
        const int number = askNumber(console, choice.prompt);
        if (choice.censor == nullptr) {
          truncateSeries(choice.option, number, set, console);
        } else if (!choice.censor(number, set, console, ctx.state.loadOrder)) {
          // When nothing would be kept, no report line and no CensorRecord are produced, and the
          // loop shows the menu again.
          warnNoneKept(console, std::string(choice.noneKept) + formatI(number, 5));
          continue;
        }
        ctx.reportLine(std::string(choice.reportLine) + formatI(number, 5));
        // One-number choices keep 0 in the record's last field; only the common period uses it.
        return CensorRecord{choice.option, number, 0};
      }
      case '7': {
        int first = 0;
        int last = 0;
        // If either year cannot be read, both are asked again. Equal years are accepted as a
        // one-year common period.
        for (;;) {
          writeLine(console, "");
          writePrompt(console, "Enter the common start year", kArrowColumn);
          if (readFreeAnswer(console, first) != FreeReadStatus::kValue) continue;
          writePrompt(console, "Enter the common end year", kArrowColumn);
          if (readFreeAnswer(console, last) != FreeReadStatus::kValue) continue;
          if (last >= first) break;
          writeLine(console, "");
          writeLine(console, " The common end year must not come before the start year.");
        }
        if (!cenbycom(first, last, set, console, ctx.state.loadOrder)) {
          warnNoneKept(console, "that cover the years" + formatI(first, 5) + " to" + formatI(last, 5));
          continue;
        }
        // The end year gets 6 places, so one blank separates it from the 5-place start year.
        ctx.reportLine(" DATA ARE CENSORED BY COMMON START AND END YEARS: " + formatI(first, 5) + formatI(last, 6));
        return CensorRecord{CensorOption::kCommonPeriod, first, last};
      }
      default:
        continue;
    }
  }
}

// Every series' own rows, from which every engine run of the data set starts.
void keepCensoredCopy(BatchRunState& state) {
  const SeriesSet& set = state.series;
  int longest = 0;
  for (int s = 0; s < set.count; ++s) longest = std::max(longest, set.years[s].span());
  // Every place starts as kMissingValue, so rows past a shorter series' span stay missing. For
  // example, with spans 120 and 80, the second column's rows 80 to 119 are missing.
  state.censoredValues.reshape(longest, set.count, kMissingValue);
  for (int s = 0; s < set.count; ++s) {
    const auto rows = static_cast<std::size_t>(std::max(set.years[s].span(), 0));
    // Only the first `span` rows of each column are taken from the set's values.
    const auto from = set.values.column(s).first(rows);
    std::copy(from.begin(), from.end(), state.censoredValues.column(s).begin());
  }
}

}  // namespace

void seriesProcessingStep(RunContext& ctx) {
  BatchRunState& state = ctx.state;
  // segmentLengths serves as the work buffer that mfs sorts.
  state.segments = segmentStatistics(state.series, state.segmentLengths);
  writeSegmentStatistics(state.segments, "ORIGINAL DATA SET", "ORIGINAL DATA SET", ctx.console, ctx.report);

  const std::optional<CensorRecord> censoring = seriesMenu(ctx);
  // The censored-data file is written only when the menu chose something other than "as read in".
  if (censoring) savcen(*censoring, state.series, state.outputBase, ctx.console);
  // The copy is made even for an unchanged set, because every engine run restarts from
  // censoredValues.
  keepCensoredCopy(state);
  if (censoring) {
    // The new statistics replace those of the loaded set in the run state.
    state.segments = segmentStatistics(state.series, state.segmentLengths);
    writeSegmentStatistics(state.segments, ctx.profile.dialogue.censoredHeading, "CENSORED DATA SET", ctx.console,
                           ctx.report);
  }
}

}  // namespace tolv
