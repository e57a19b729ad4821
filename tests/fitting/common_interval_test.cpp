/*
 * Tests the common-interval listing written by CommonIntervalLister. A table of series sets checks
 * every line that comint writes to a scripted console. A randomized comparison checks summarize
 * against a brute-force search, including which tied candidate wins. Further tests check the stop
 * raised when the series outnumber the lister's room, and the minimum and maximum helpers on small
 * vectors. One lister, built from a profile's room size, is reused across all cases of a test.
 */
#include "fitting/common_interval.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/output_text.h"

namespace tolv {
namespace {

// The listing's lines start in column 20 (19 blanks before the item).
std::string at20(const std::string& item) { return std::string(19, ' ') + item; }
// 20 blanks put the first asterisk in column 21, the same column as the first asterisk of each
// at20 item, because each item begins with a space before its " **".
const std::string kStars = std::string(20, ' ') + std::string(42, '*');

// One listing scenario: first and length are parallel per-series vectors giving each series' first
// year and its number of rings.
struct ListingCase {
  const char* name;
  std::vector<int> first, length;
  std::vector<std::string> expected;  // the lines after the leading blank line
};

TEST(Comint, ListsSpanOptimumIntervalAndLengths) {
  // Worked case three: 1980-2019 alone scores 40. Ending in 1999 and starting in 1980, all three
  // series cover the interval, so 3 * 20 = 60. Starting in 1900, the two long series cover it, so
  // 2 * 100 = 200, which wins with 200 rings.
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
  // The batch profile's room is 6000 series, which is well above every case here.
  CommonIntervalLister lister(commonIntervalRoom(batchProfile()));
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh console for each case, so its output holds only this case's listing.
    ScriptedConsole console;
    lister.comint(c.first, c.length, console);
    const std::vector<std::string> got = testing::linesOf(console.output());
    // One more line than expected because of the leading blank line. ASSERT stops the case before
    // the loop below could index past the end of got.
    ASSERT_EQ(got.size(), c.expected.size() + 1);
    EXPECT_EQ(got[0], "");
    // k + 2 reports the one-based line number, counting the blank first line.
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(got[k + 1], c.expected[k]) << "line " << k + 2;
  }
}

// The listing's search done literally: series ordered by last year (latest
// first), first year, length (longest first); each distinct last year E in
// that order against each series' first year S in that order; the series
// covering [S, E] counted one by one; a strictly larger score wins.
CommonIntervalSummary literalOptimum(const std::vector<int>& first, const std::vector<int>& length) {
  const int n = static_cast<int>(first.size());
  // Inclusive last year: first 1900 with length 100 gives 1999.
  auto last = [&](int i) { return first[i] + length[i] - 1; };
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  // After sorting, order holds latest last year first. Among equal last years, earlier first year
  // comes first, then longer length. Sorting is stable for full ties.
  for (int a = 1; a < n; ++a) {  // insertion sort: no library ordering rules involved
    for (int b = a; b > 0; --b) {
      const int u = order[b - 1], v = order[b];
      // after is true when v must come before u. The swap then moves v one step toward the front.
      const bool after = last(u) < last(v) || (last(u) == last(v) && first[u] > first[v]) ||
                         (last(u) == last(v) && first[u] == first[v] && length[u] < length[v]);
      if (!after) break;
      std::swap(order[b - 1], order[b]);
    }
  }
  // Equal last years sit next to each other in order, so comparing against back() alone is enough
  // to keep each last year once.
  std::vector<int> ends;
  for (int i : order)
    if (ends.empty() || ends.back() != last(i)) ends.push_back(last(i));
  CommonIntervalSummary s;
  for (int e : ends) {
    // Start candidates repeat when series share a first year. A repeat gives the same score, which
    // is not strictly larger, so it changes nothing.
    for (int q : order) {
      const int start = first[q];
      long long count = 0;
      // Only series that begin no later than start and end no earlier than e cover the whole
      // interval [start, e].
      for (int i = 0; i < n; ++i) count += (first[i] <= start && last(i) >= e) ? 1 : 0;
      const long long score = count * (e - start + 1);
      // Strict comparison keeps the earliest candidate to reach the best score. Case two above:
      // the ends are 2049 then 1999, and the pairs (1950, 2049), (1950, 1999) and (1900, 1999) all
      // score 100. The first of them, 1950 to 2049, is kept.
      if (score > s.rings) {
        s.rings = score;
        s.optimumFirst = start;
        s.optimumLast = e;
        s.optimumSeries = static_cast<int>(count);
        s.optimumYears = e - start + 1;
      }
    }
  }
  return s;
}

TEST(Comint, OptimumAndTieBreakMatchTheLiteralSearch) {
  // Years on a coarse grid so that scores, first years and last years tie
  // often and the candidate order decides.
  std::mt19937 gen(2110);
  CommonIntervalLister lister(commonIntervalRoom(singleProfile()));
  int decidedByOrder = 0;
  // 300 sets of 1 to 12 series. First years fall on 1900..1950 in steps of 10 and lengths on
  // 10..80 in steps of 10, so scores collide often.
  for (int set = 0; set < 300; ++set) {
    const int n = 1 + static_cast<int>(gen() % 12);
    std::vector<int> first, length;
    for (int i = 0; i < n; ++i) {
      first.push_back(1900 + 10 * static_cast<int>(gen() % 6));
      length.push_back(10 * (1 + static_cast<int>(gen() % 8)));
    }
    const CommonIntervalSummary want = literalOptimum(first, length);
    const CommonIntervalSummary got = lister.summarize(first, length);
    SCOPED_TRACE("set " + std::to_string(set));
    EXPECT_EQ(got.optimumFirst, want.optimumFirst);
    EXPECT_EQ(got.optimumLast, want.optimumLast);
    EXPECT_EQ(got.optimumSeries, want.optimumSeries);
    EXPECT_EQ(got.optimumYears, want.optimumYears);
    EXPECT_EQ(got.rings, want.rings);
    // Count the sets where another (S, E) pair reaches the same score.
    bool tie = false;
    // Scans every pair of one series' first year and another's last year, skipping the winning
    // pair. This finds whether another interval reaches the same ring count.
    for (int a = 0; a < n && !tie; ++a)
      for (int b = 0; b < n && !tie; ++b) {
        const int s0 = first[a], e0 = first[b] + length[b] - 1;
        if (s0 == want.optimumFirst && e0 == want.optimumLast) continue;
        long long c = 0;
        for (int i = 0; i < n; ++i) c += (first[i] <= s0 && first[i] + length[i] - 1 >= e0) ? 1 : 0;
        // tie is overwritten on each pass, but the loop conditions exit as soon as it becomes
        // true.
        tie = c * (e0 - s0 + 1) == want.rings;
      }
    decidedByOrder += tie ? 1 : 0;
  }
  // At least 31 of the 300 sets must have a tie, so the tie-break is actually exercised.
  EXPECT_GT(decidedByOrder, 30) << "the data should exercise the tie-break";
}

TEST(Comint, MoreSeriesThanTheRoomEndTheProgram) {
  // Room for two series, with three series passed in.
  CommonIntervalLister lister(2);
  const std::vector<int> first = {1900, 1900, 1900}, length = {10, 10, 10};
  ScriptedConsole console;
  try {
    lister.comint(first, length, console);
    FAIL() << "expected a stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kExitAbnormal);
    EXPECT_EQ(stop.message(), " too many series for subroutine Commint");
  }
  // The limit message is written as a blank line and then an at20 line before the stop is thrown.
  EXPECT_EQ(console.output(), "\n" + at20(" >> file contains more than program limit of   2 series") + "\n");
  // Room sizes per profile: 6000 series for the batch profile, 3000 for the single profile.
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
  // An empty vector yields 0 for both the minimum and the maximum.
  EXPECT_EQ(minimum({}), 0);
  EXPECT_EQ(maximum({}), 0);
}

}  // namespace
}  // namespace tolv
