#include "fitting/common_interval.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tolv {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The listing's lines start in column 20 (19 blanks before the item).
std::string at20(const std::string& item) { return std::string(19, ' ') + item; }
const std::string kStars = std::string(20, ' ') + std::string(42, '*');

struct ListingCase {
  const char* name;
  std::vector<int> first, length;
  std::vector<std::string> expected;  // the lines after the leading blank line
};

TEST(Comint, ListsSpanOptimumIntervalAndLengths) {
  const ListingCase cases[] = {
      {"one series",
       {1900},
       {100},
       {kStars, at20(" **  Time span of chronology:  1900 to 1999"),
        at20(" **  length =               :           100"),
        at20(" **  Number of series in chronology:      1"),
        at20(" **  Optimum common interval:  1900 to 1999"),
        at20(" **  Number of years included:          100"),
        at20(" **  Number of Series included:           1"),
        at20(" **  Number of rings:                   100"),
        at20(" **  Length of longest Series:          100"),
        at20(" **  Length of shortest Series:         100"), kStars}},
      // Three candidates score 100; the latest last year is tried first.
      {"tie goes to the first candidate",
       {1900, 1950},
       {100, 100},
       {kStars, at20(" **  Time span of chronology:  1900 to 2049"),
        at20(" **  length =               :           150"),
        at20(" **  Number of series in chronology:      2"),
        at20(" **  Optimum common interval:  1950 to 2049"),
        at20(" **  Number of years included:          100"),
        at20(" **  Number of Series included:           1"),
        at20(" **  Number of rings:                   100"),
        at20(" **  Length of longest Series:          100"),
        at20(" **  Length of shortest Series:         100"), kStars}},
      {"two equal series beat a short late one",
       {1980, 1900, 1900},
       {40, 100, 100},
       {kStars, at20(" **  Time span of chronology:  1900 to 2019"),
        at20(" **  length =               :           120"),
        at20(" **  Number of series in chronology:      3"),
        at20(" **  Optimum common interval:  1900 to 1999"),
        at20(" **  Number of years included:          100"),
        at20(" **  Number of Series included:           2"),
        at20(" **  Number of rings:                   200"),
        at20(" **  Length of longest Series:          100"),
        at20(" **  Length of shortest Series:          40"), kStars}},
      // Five staggered series: 1850-1999 (150), 1870-1989 (120), 1890-2009
      // (120), 1900-1949 (50), 1920-2019 (100). Best: 1890-1989 covered by
      // three series, 300 rings.
      {"staggered series",
       {1850, 1870, 1890, 1900, 1920},
       {150, 120, 120, 50, 100},
       {kStars, at20(" **  Time span of chronology:  1850 to 2019"),
        at20(" **  length =               :           170"),
        at20(" **  Number of series in chronology:      5"),
        at20(" **  Optimum common interval:  1890 to 1989"),
        at20(" **  Number of years included:          100"),
        at20(" **  Number of Series included:           3"),
        at20(" **  Number of rings:                   300"),
        at20(" **  Length of longest Series:          150"),
        at20(" **  Length of shortest Series:          50"), kStars}},
      {"no series",
       {},
       {},
       {kStars, at20(" **  Time span of chronology:     0 to    0"),
        at20(" **  length =               :             0"),
        at20(" **  Number of series in chronology:      0"),
        at20(" **  Optimum common interval:     0 to    0"),
        at20(" **  Number of years included:            0"),
        at20(" **  Number of Series included:           0"),
        at20(" **  Number of rings:                     0"),
        at20(" **  Length of longest Series:            0"),
        at20(" **  Length of shortest Series:           0"), kStars}},
  };
  CommonIntervalLister lister(commonIntervalRoom(batchProfile()));
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole console;
    lister.comint(c.first, c.length, console);
    const std::vector<std::string> got = lines(console.output());
    ASSERT_EQ(got.size(), c.expected.size() + 1);
    EXPECT_EQ(got[0], "");
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(got[k + 1], c.expected[k]) << "line " << k + 2;
  }
}

TEST(Comint, OptimumMatchesAnExhaustiveSearch) {
  // Every (first year, last year) pair scored directly, first best in the
  // listing's candidate order, against the sorted-prefix count.
  std::vector<int> first, length;
  for (int i = 0; i < 60; ++i) {
    first.push_back(1700 + (i * 37) % 150);
    length.push_back(20 + (i * 53) % 180);
  }
  CommonIntervalLister lister(commonIntervalRoom(singleProfile()));
  const CommonIntervalSummary s = lister.summarize(first, length);
  long long best = 0;
  for (std::size_t a = 0; a < first.size(); ++a) {
    for (std::size_t b = 0; b < first.size(); ++b) {
      const int start = first[a], end = first[b] + length[b] - 1;
      long long count = 0;
      for (std::size_t i = 0; i < first.size(); ++i)
        count += (first[i] <= start && first[i] + length[i] - 1 >= end) ? 1 : 0;
      best = std::max(best, count * (end - start + 1));
    }
  }
  EXPECT_EQ(s.rings, best);
  EXPECT_EQ(s.rings, static_cast<long long>(s.optimumSeries) * s.optimumYears);
}

TEST(Comint, MoreSeriesThanTheRoomEndTheProgram) {
  CommonIntervalLister lister(2);
  const std::vector<int> first = {1900, 1900, 1900}, length = {10, 10, 10};
  ScriptedConsole console;
  try {
    lister.comint(first, length, console);
    FAIL() << "expected a stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), 0);
    EXPECT_EQ(stop.message(), " too many series for subroutine Commint");
  }
  EXPECT_EQ(console.output(), "\n" + at20(" >> file contains more than program limit of   2 series") + "\n");
  EXPECT_EQ(commonIntervalRoom(batchProfile()), 6000);
  EXPECT_EQ(commonIntervalRoom(singleProfile()), 3000);
}

TEST(MinimumMaximum, SmallestAndLargestElement) {
  const std::vector<int> v = {5, -3, 9, -3, 9, 0};
  EXPECT_EQ(minimum(v), -3);
  EXPECT_EQ(maximum(v), 9);
  const std::vector<int> one = {4};
  EXPECT_EQ(minimum(one), 4);
  EXPECT_EQ(maximum(one), 4);
  EXPECT_EQ(minimum({}), 0);
  EXPECT_EQ(maximum({}), 0);
}

}  // namespace
}  // namespace tolv
