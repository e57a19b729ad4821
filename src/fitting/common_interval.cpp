/*
 * Finds the optimum common interval of a set of series: the span of years whose count of fully
 * covering series times its length is largest. It prints that span together with the overall span
 * and the series lengths. comint refuses more series than the room given at construction and then
 * relies on summarize. summarize sorts the series by last year and, for each distinct last year,
 * counts the series covering each candidate start. The sort order and the covering first years
 * live in member buffers reused between calls.
 */
#include "fitting/common_interval.h"

#include <algorithm>
#include <string>

#include "common/fixed_format.h"

namespace tolv {
namespace {

// commonIntervalRoom picks between these series limits by profile.
constexpr int kBatchRoom = 6000;
constexpr int kSingleRoom = 3000;
constexpr int kListingColumn = 20;

// A rule of 42 asterisks from column 21 frames the listing.
std::string asterisks() { return Line().at(21).text(std::string(42, '*')).str(); }

}  // namespace

int commonIntervalRoom(const ProgramProfile& profile) { return profile.isBatch() ? kBatchRoom : kSingleRoom; }

int minimum(std::span<const int> ivec) {
  // An empty list gives 0.
  if (ivec.empty()) return 0;
  int m = ivec[0];
  for (const int v : ivec) m = std::min(m, v);
  return m;
}

int maximum(std::span<const int> ivec) {
  if (ivec.empty()) return 0;
  int m = ivec[0];
  for (const int v : ivec) m = std::max(m, v);
  return m;
}

CommonIntervalLister::CommonIntervalLister(int room)
    : room_(room), order_(static_cast<std::size_t>(room)), coverFirsts_(static_cast<std::size_t>(room)) {}

CommonIntervalSummary CommonIntervalLister::summarize(std::span<const int> first, std::span<const int> length) {
  const int nseries = static_cast<int>(first.size());
  CommonIntervalSummary s;
  s.seriesCount = nseries;
  if (nseries == 0) return s;
  // comint refuses too many series, but a direct summarize call grows its buffers to fit.
  if (order_.size() < first.size()) {
    order_.resize(first.size());
    coverFirsts_.resize(first.size());
  }
  auto lastOf = [&](int i) { return first[i] + length[i] - 1; };

  s.firstYear = 32000;
  s.lastYear = -32000;
  for (int i = 0; i < nseries; ++i) {
    s.firstYear = std::min(s.firstYear, first[i]);
    s.lastYear = std::max(s.lastYear, lastOf(i));
  }
  s.longest = maximum(length);
  s.shortest = minimum(length);

  const std::span<int> order(order_.data(), static_cast<std::size_t>(nseries));
  for (int i = 0; i < nseries; ++i) order[i] = i;
  // Latest last year first; ties go to the earlier first year, then to the longer series.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (lastOf(a) != lastOf(b)) return lastOf(a) > lastOf(b);
    if (first[a] != first[b]) return first[a] < first[b];
    return length[a] > length[b];
  });

  // Candidates (S, E): E each distinct last year, latest first; S the first
  // year of each series in order. The series reaching E are the leading
  // ones of the order, so their first years are kept sorted as E falls and
  // the covering count is a search among them.
  long long best = 0;
  int covering = 0;  // series with last year >= E
  for (int p = 0; p < nseries; ++p) {
    const int e = lastOf(order[p]);
    if (p > 0 && e == lastOf(order[p - 1])) continue;
    // Series are admitted in sort order and stay admitted as E falls; coverFirsts_ keeps their
    // first years ascending by insertion.
    while (covering < nseries && lastOf(order[covering]) >= e) {
      const int f = first[order[covering]];
      auto* begin = coverFirsts_.data();
      auto* pos = std::upper_bound(begin, begin + covering, f);
      std::copy_backward(pos, begin + covering, begin + covering + 1);
      *pos = f;
      ++covering;
    }
    for (int q = 0; q < nseries; ++q) {
      const int start = first[order[q]];
      if (start > e) continue;  // an empty interval never scores
      const auto* begin = coverFirsts_.data();
      // Covering series whose first year is at or before start span the whole interval start..e.
      const long long count = std::upper_bound(begin, begin + covering, start) - begin;
      // Example: A covers 1900-1990 and B covers 1950-2000. For E 2000 only B covers, and
      // 1950-2000 scores 51. For E 1990 both cover: 1950-1990 scores 2 × 41 = 82, and 1900-1990
      // scores 1 × 91 = 91, which wins.
      const long long score = count * (static_cast<long long>(e) - start + 1);
      // Strict > keeps the first candidate met among equal scores, so later ends are favoured.
      if (score > best) {
        best = score;
        s.optimumFirst = start;
        s.optimumLast = e;
        s.optimumSeries = static_cast<int>(count);
        s.optimumYears = e - start + 1;
      }
    }
  }
  s.rings = best;
  return s;
}

CommonIntervalSummary CommonIntervalLister::comint(std::span<const int> first, std::span<const int> length,
                                                   Console& console) {
  // A data set over the room is reported and stops the program abnormally before any work.
  if (static_cast<int>(first.size()) > room_) {
    writeLine(console, "");
    writeLine(console, Line().at(kListingColumn).text(" >> file contains more than program limit of").i(room_, 4).text(" series").str());
    throw ProgramStop(kExitAbnormal, " too many series for subroutine Commint");
  }
  const CommonIntervalSummary s = summarize(first, length);
  auto item = [&](const char* label) { return Line().at(kListingColumn).text(label); };
  writeLine(console, "");
  writeLine(console, asterisks());
  writeLine(console, item(" **  Time span of chronology: ").i(s.firstYear, 5).text(" to").i(s.lastYear, 5).str());
  // With no series, summarize returns before setting the span, so the length is printed as 0.
  writeLine(console, item(" **  length =               : ").i(s.seriesCount == 0 ? 0 : s.lastYear - s.firstYear + 1, 13).str());
  writeLine(console, item(" **  Number of series in chronology: ").i(s.seriesCount, 6).str());
  writeLine(console, item(" **  Optimum common interval: ").i(s.optimumFirst, 5).text(" to").i(s.optimumLast, 5).str());
  writeLine(console, item(" **  Number of years included: ").i(s.optimumYears, 12).str());
  writeLine(console, item(" **  Number of Series included:     ").i(s.optimumSeries, 7).str());
  writeLine(console, item(" **  Number of rings:               ").i(s.rings, 7).str());
  writeLine(console, item(" **  Length of longest Series: ").i(s.longest, 12).str());
  writeLine(console, item(" **  Length of shortest Series: ").i(s.shortest, 11).str());
  writeLine(console, asterisks());
  return s;
}

}  // namespace tolv
