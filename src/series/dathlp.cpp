/*
 * Shows the Input Format Help Menu in a loop and, for each choice, a screen of sample lines in one
 * input layout, pausing after each example; any answer that is not a digit hands the data file to
 * snoop instead. The example tables are fixed text, each line printed by show with one leading
 * blank so that every help line starts in column 2. The screen helpers build on each other:
 * showAfterBlank puts an empty line before show, endExample prints the kMoreOfTheSame line and
 * pauses, and the per-layout functions stack these around the tables. No state is kept between
 * menu rounds.
 */
#include "series/dathlp.h"

#include <span>
#include <string_view>

#include "series/snoop.h"

namespace tolv {
namespace {

// ---- Example screens --------------------------------------------------
// Each example shows a few lines of a file in its layout; the lines are
// written from column 2, as every line of the help.

// Two ring-width series in the Tucson decadal layout, each closed by the
// -9999 end marker.
constexpr std::string_view kRingWidthLines[] = {
    "HBM01A  1940   176   198   164   188   214   148   188    66   150    88",
    "HBM01A  1950   245   135   108    82   138   168   156    66   206   219",
    "HBM01A  1960   256    60   199   207   198   141   135   191   182   247",
    "HBM01A  1970   119   108   260   112   193   228   170   121   133   199",
    "HBM01A  1980   131   146   156   132   207   205   127   150   233   142",
    "HBM01A  1990   144   155   241   149    80   214   102   108   151   135",
    "HBM01A  2000   178    62   236 -9999",
    "HBM01B  1740   220   248   272   110    58    46    50    92   104    32",
    "HBM01B  1750   197    68    98   178   233   260   141    70   195   158",
    "HBM01B  1760    49   111   165   198   118   255   201   192   190   253",
    "HBM01B  1770    69    43    92   244   237    96   237   124   280   126",
    "HBM01B  1780   232   191   205   194   179    90    77   218   218    75",
    "HBM01B  1790   156 -9999",
};

// A raw and a standardized chronology in the Tucson index layout, each
// with its three title lines; an index of 1000 or more runs into the
// field before it.
constexpr std::string_view kChronologyLines[] = {
    "tst1a.raw -- no data title --                             1st itrdb line missing  raw",
    "tst1a.raw -- no data title --                             2nd itrdb line missing  raw",
    "tst1a.raw -- no data title --                             3rd itrdb line missing  raw",
    "tst1a.1950 356 38 439 38 276 38 132 38 424 38 423 38 258 38 295 38 379 38 382 38  raw",
    "tst1a.1960 216 38 343 38 261 38 478 38 487 38 127 38 457 38 341 38 497 38 160 38  raw",
    "tst1a.1970 422 37 295 37 391 37 183 37 297 37 537 37 471 37 206 37 201 37 377 37  raw",
    "tst1a.1980 427 36 465 36 301 36 313 36 304 36 402 36 353 36 225 36 278 36 504 36  raw",
    "tst1a.1990 319 34 230 34 433 34 267 34 423 34 269 34 167 34 353 34 281 34 276 34  raw",
    "tst1a.2000 507 32 295 32 505 329990  09990  09990  09990  09990  09990  09990  0  raw",
    "tst1a.raw -- no data title --                             1st itrdb line missing  std",
    "tst1a.raw -- no data title --                             2nd itrdb line missing  std",
    "tst1a.raw -- no data title --                             3rd itrdb line missing  std",
    "tst1a.19501120 381264 38 903 38 306 381269 381307 38 806 38 812 381183 381229 38  std",
    "tst1a.1960 910 381036 38 896 38 799 381439 38 408 381113 381210 381032 38 744 38  std",
    "tst1a.1970 417 371448 371387 37 472 371081 371434 371328 37 641 371084 37 519 37  std",
    "tst1a.1980 846 361476 361061 361395 36 744 36 960 361043 36 566 361266 36 611 36  std",
    "tst1a.1990 409 34 364 34 662 34 651 341292 34 863 34 738 34 911 341248 34 361 34  std",
    "tst1a.2000 948 32 347 32 676 329990  09990  09990  09990  09990  09990  09990  0  std",
};

// Three series in the Single Column layout, each an identifier line, a first-year line and a few
// values, followed by "..." and ".." lines that are printed like any other entry.
constexpr std::string_view kSingleColumnLines[] = {
    "abscdef", "1771", "0.1", "0.2", "0.3", "...", "..",
    "bbscdef", "1772", "0.2", "0.2", "0.4", "0.5", "0.6", "...", "..",
    "cbscdef", "1773", "0.3", "0.2", "0.5", "0.6", "...", "..",
};

// Printed before both Multiple Columns examples; the 6 it names is the year column plus the five
// series columns each example shows.
constexpr std::string_view kMultipleColumnsIntro[] = {
    "This format requires you to provide the total number ",
    "of columns in your file (e.g., 6 in the examples below)",
    "along with the sentinel value or character string used ",
    "as a spacer to keep the rows correctly aligned by year. ",
};

// Example 1: series padded with a word of asterisks.
constexpr std::string_view kMultiColumnRows1[] = {
    " 1944  *******  *******   3.2260   6.0800  *******   ",
    " 1945  *******  *******   1.0180   1.4700  *******  ",
    " 1946   4.7320  *******   0.6840   0.7850  *******  ",
    " 1947   2.1220  *******   2.6850   2.3200   1.0890  ",
    " 1948   3.3020  *******   2.3930   4.5050   0.5760  ",
    " 1949   2.7020   2.1720   3.0960   2.6650   5.8410  ",
    " 1950   1.0730   3.6070   2.6950   0.6150   1.0380  ",
    " 1951   1.7560   3.6230   4.1280   5.1020   2.0130  ",
    " 1952   3.2880   5.4790   1.7180   4.2910   2.0530  ",
    " 1953   1.5950   2.3650   0.5810   1.6280   5.0610  ",
    " 1954   3.6800   3.3630   4.2990   5.8320   5.0770  ",
    " 1955   5.4310   2.4880   1.9470   2.5520   4.7530  ",
    " 1956   2.9280   5.1840  *******   3.3790   0.9230  ",
    " 1957   0.5700   0.9640  *******   2.0440   0.9040  ",
};

// Example 2: series padded with a number.
constexpr std::string_view kMultiColumnRows2[] = {
    "  1941  -9.9     -9.9      2.8200   3.3580  -9.9  ",
    "  1942  -9.9     -9.9      6.9380   3.5740  -9.9  ",
    "  1943  -9.9     -9.9      3.4140   6.0160  -9.9  ",
    "  1944   4.1780  -9.9      0.3100   3.1310  -9.9  ",
    "  1945   0.6070  -9.9      4.3890   1.0700  -9.9  ",
    "  1946   0.3480   0.6540   0.7670   0.9780  -9.9  ",
    "  1947   5.2010   0.4780   1.5440   5.4500  -9.9  ",
    "  1948   5.3520   3.5350   3.7930   3.4480  -9.9  ",
    "  1949   0.8120   3.9360   6.1280   1.8570  -9.9  ",
    "  1950   1.1710   2.2870   1.2420   2.6470  -9.9  ",
    "  1951   1.2880   6.9270   2.4330   3.0580  -9.9  ",
    "  1952   5.1920   4.3520   2.9660   4.7770  -9.9  ",
    "  1953   2.5240   1.2340   4.4140   6.6740  -9.9  ",
};

// Closing line of every example screen, printed by endExample just before the pause.
constexpr std::string_view kMoreOfTheSame = "und so veite, und so veite, ... ";
// Pause prompt for every example except the first Multiple Columns pause, which passes its own
// text.
constexpr std::string_view kContinue = " <Hit Return to continue>";

// Every help line goes through here: the leading blank puts the text in column 2, and writeLine
// ends the line.
void show(Console& console, std::string_view text) {
  console.write(" ");
  writeLine(console, text);
}

// Prints the entries of an example table in order, one screen line each.
void showAll(Console& console, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) show(console, line);
}

// A line after a blank line.
void showAfterBlank(Console& console, std::string_view text) {
  writeLine(console, "");
  show(console, text);
}

// Closes an example with the kMoreOfTheSame line, then calls pause with the prompt text given.
void endExample(Console& console, std::string_view pauseText) {
  show(console, kMoreOfTheSame);
  pause(console, pauseText);
}

// Shared by choices 1 and 2, the two Tucson decadal layouts: a title, an "Example:" line and a
// blank line, then the table.
void showDecadeExample(Console& console, std::string_view title, std::span<const std::string_view> lines) {
  showAfterBlank(console, title);
  showAfterBlank(console, "Example:");
  writeLine(console, "");
  showAll(console, lines);
  endExample(console, kContinue);
}

// Unlike the decadal screens, the table follows "Example:" directly, with no blank line in
// between.
void showSingleColumnExample(Console& console) {
  showAfterBlank(console, "Single Column");
  showAfterBlank(console, "Example:");
  showAll(console, kSingleColumnLines);
  endExample(console, kContinue);
}

// Two screens with a pause between them: the intro and the asterisk-padded example, then the
// example padded with -9.9. The column-name header and the trailing dot row are not in the tables
// and are printed here around them.
void showMultipleColumnsExample(Console& console) {
  showAfterBlank(console, "Multiple Columns");
  showAll(console, kMultipleColumnsIntro);
  showAfterBlank(console, "Example 1:  Sentinel = ******* ");
  showAfterBlank(console, " YEAR   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A ");
  showAll(console, kMultiColumnRows1);
  show(console, " ....   ......  .......  .......  .......  .......  ");
  // This pause prompt has one more leading blank than kContinue.
  endExample(console, "  <Hit Return to continue>");
  showAfterBlank(console, "Example 2:  Sentinel = -9.9 ");
  showAfterBlank(console, "  year   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A ");
  showAll(console, kMultiColumnRows2);
  show(console, " ....   ......  .......  .......  .......  .....   ");
  endExample(console, kContinue);
}

// The closing prompt uses console.write rather than writeLine, so the line is not ended after it.
void showMenu(Console& console) {
  writeLine(console, "");
  show(console, "_____   Input Format Help Menu    _____");
  show(console, "Raw ring-widths (mm-decade)          [1] ");
  show(console, "Chronologies (index-decade)          [2] ");
  show(console, "Single Column                        [3]");
  show(console, "Multiple Columns                     [4]");
  show(console, "Enter zero when finished             [0]");
  show(console, "Enter H for further help");
  show(console, "________________________________________");
  console.write(" Enter a value between  [0-4]       : ");
}

}  // namespace

// Each round redraws the whole menu, also after an example screen or the browser.
void dathlp(Console& console, TextInput& data) {
  writeLine(console, "");
  show(console, "Select a file type to see an example.");
  while (true) {
    showMenu(console);
    // One character read as a one-digit number: a blank is 0, and
    // anything that is not a digit (H, or any other letter) opens the
    // browser.
    const char c = firstChar(readAnswer(console));
    // A blank and 0 both end the help.
    if (c == ' ' || c == '0') return;
    switch (c) {
      case '1':
        showDecadeExample(console, "rrw - decade format", kRingWidthLines);
        break;
      case '2':
        showDecadeExample(console, "chronology - index format", kChronologyLines);
        break;
      case '3':
        showSingleColumnExample(console);
        break;
      case '4':
        showMultipleColumnsExample(console);
        break;
      // Digits above 4 only print a message and bring the menu back; they never reach the browser.
      case '5': case '6': case '7': case '8': case '9':
        writeLine(console, "");
        show(console, "You must enter a value between 0 and 4");
        writeLine(console, "");
        break;
      default:
        // Every other character, H included, opens the browser on the data file.
        snoop(console, data);
        break;
    }
  }
}

}  // namespace tolv
