/*
 * Writes the console texts shared by both programs: the start-up banner and warning boxes, the
 * missing-value test and its summary, the series-count lines on the console and in the report, and
 * the abnormal-end text. startUp also sets the plotting library's environment variable before
 * anything is drawn. Each function only writes; none of them changes the series.
 */
#include "run/startup.h"

#include <cmath>
#include <vector>

#include "run/plplot_env.h"
#include "common/fixed_format.h"
#include "common/text_helpers.h"

namespace tolv {
namespace {

constexpr int kBoxColumn = 17;

// A 35-character banner line: "***", 29 characters centred, "***".
std::string boxLine(std::string_view inner) {
  constexpr std::size_t kInner = 29;
  // The odd space goes to the left. An 18-character text gets (29−18+1)/2 = 6 blanks before it and
  // 5 after. A text of 29 or more characters starts at once and is cut to 29 by the resize.
  const std::size_t left = inner.size() >= kInner ? 0 : (kInner - inner.size() + 1) / 2;
  std::string body(left, ' ');
  body += inner;
  body.resize(kInner, ' ');
  return "***" + body + "***";
}

}  // namespace

void startUp(const ProgramProfile& profile, Console& console) {
  // Set before any plotting, because setenv changes the environment for the rest of the process.
  set_plplot_libvar(kPlplotLibPath);

  const std::string stars35(35, '*');
  // "***", 29 blanks, "***": the 35-character width of every fixed box line.
  const std::string empty = "***                             ***";
  std::vector<std::string> banner = {
      stars35,
      empty,
      "***      Program  Tolvenard     ***",
      empty,
      "***        Creation Date:       ***",
      "***          " + std::string(profile.creationDate) + "         ***",
      empty,
  };
  // The batch profile adds four more lines to the box.
  if (profile.isBatch()) {
    banner.insert(banner.end(), {"***     List File Version to    ***", "***     Speed the Processing    ***",
                                 "***     of Multiple Data Sets   ***", empty});
  }
  banner.insert(banner.end(), {"***        Programmed by:       ***", boxLine("The Tolvenard team"),
                               boxLine("tree-ring standardization"), empty});
  // "***     Max Series:  " is 21 characters. A 4-place number plus "       ***" brings the line
  // to 35, matching the box, while the limit fits in 4 digits.
  banner.push_back("***     Max Series:  " + formatI(profile.limits.maxSeries, 4) + "       ***");
  banner.push_back("***     Max Years :  " + formatI(profile.limits.maxYears, 4) + "       ***");
  banner.push_back(empty);
  banner.push_back("****  Version " + std::string(profile.versionTag) + "  ****");
  banner.push_back(stars35);

  writeLine(console, "");
  // Every banner line starts at column 17, so the box stands indented on the console.
  for (const auto& text : banner) writeLine(console, Line().at(kBoxColumn).text(text).str());

  const std::string stars67(67, '*');
  writeLine(console, "");
  // The warning box lines are 67 characters wide, each written after one leading blank.
  for (const char* text : {
           stars67.c_str(),
           "*** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***",
           "*** SO IF YOU HAVE GAPS INDICATED BY NEGATIVE VALUES (NO -9999) ***",
           "*** RUN THE DATA THROUGH Kelsor FIRST AND USE THE SAVE SERIES   ***",
           "*** OPTION 18 AND THE TUCSON RWL FORMAT SAVE OPTION TO PROVIDE  ***",
           "*** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***",
           stars67.c_str(),
       }) {
    writeLine(console, std::string(" ") + text);
  }
}

long long reportMissingValues(const SeriesSet& series, Console& console) {
  writeLine(console, "");
  writeLine(console, " Regardless of the warning, test for missing data flags:");
  long long total = 0;
  for (int s = 0; s < series.count; ++s) {
    const auto& row = series.years[s];
    // The count is bounded by both the series' span and the matrix height, so no row past either
    // is read.
    const int n = std::min(row.span(), series.values.rows());
    const auto column = series.values.column(s);
    int count = 0;
    for (int r = 0; r < n; ++r) {
      if (column[static_cast<std::size_t>(r)] < 0.0f) ++count;  // NaN compares false: not counted
    }
    // Only series that hold negatives are named; the total still sums over every series.
    if (count > 0) {
      writeLine(console, " Series " + series.ids[static_cast<std::size_t>(s)] + " has" + formatI(count, 4) +
                             " missing (negative) values");
    }
    total += count;
  }
  return total;
}

void writeMissingValueSummary(long long total, Console& console) {
  writeLine(console, "");
  writeLine(console, " Missing (negative) values encountered: " + formatI(total, 9));
  writeLine(console, " Run the data set through Kelsor to fill the gaps and save the data.");
}

void reportSeriesCounts(const SeriesSet& series, Console& console, TextOutput& report) {
  const auto& summary = series.summary();
  const int span = summary.span();
  // Each field is 6 wide from column 30, matching the 6-character heading words. The year count is
  // the summary's span.
  auto fields = [&](Line& line) {
    line.at(30).i(series.count, 6).i(summary.first, 6).i(summary.last, 6).i(span, 6);
  };
  const std::string heading = Line().at(30).text("    NS   IFY   ILY   NYR").str();
  writeLine(console, "");
  writeLine(console, heading);
  Line consoleLine;
  consoleLine.at(2).text("Total series read in:");
  fields(consoleLine);
  writeLine(console, consoleLine.str());

  report.writeLine("");
  report.writeLine(heading);
  Line reportLine;
  reportLine.at(2).text("TOTAL SERIES READ IN:");
  fields(reportLine);
  // The report line also names its four columns after the numbers.
  reportLine.text("  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS");
  report.writeLine(reportLine.str());
}

void writeAbnormalTermination(const ProgramProfile& profile, Console& console) {
  writeLine(console, "");
  if (profile.isBatch()) {
    // The batch profile and the other profile name the program differently before the version tag.
    writeLine(console, " Abnormal termination of program Tolvenard_ " + std::string(profile.versionTag));
  } else {
    writeLine(console, " Abnormal termination of Tolvenards_Version " + std::string(profile.versionTag));
  }
  writeLine(console, "");
  // Written without an end of line, so the user's Return ends the prompt line.
  console.write(" Hit RETURN to Quit");
}

}  // namespace tolv
