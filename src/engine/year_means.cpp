/*
 * Computes robsum's per-year means by splitting the years into blocks of kBlockYears that pool
 * workers claim one at a time from a shared counter. Each block gathers its present values into a
 * per-worker entry buffer and hands each year to that worker's own RobustMeans. Biweight years
 * without a ratio output start from the order saved in ranks_ by the previous such call, and they
 * save their new order. Successive robsum calls therefore share state through ranks_ and
 * orderKnown_.
 */
#include "engine/year_means.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <limits>

#include "common/working_storage.h"

namespace tolv {

namespace {

// Values per worker below which another thread costs more than it saves.
constexpr long long kValuesPerWorker = 20000;

// An insertion sort that has moved this many values per value has met a
// year whose order changed a lot (the first iteration after the standard
// pass); the rest of the year is sorted from scratch.
constexpr std::size_t kMovesPerValue = 4;

// Sorts by value; cheap when the entries are nearly in order already.
template <class Entry>
void sortNearlyOrdered(std::span<Entry> e) {
  // The budget is four shifts per value. For example, 100 entries may move 400 places in total;
  // past that, the insertion sort gives up and std::sort orders the whole span, the already placed
  // prefix included.
  const std::size_t budget = kMovesPerValue * e.size();
  std::size_t moves = 0;
  for (std::size_t i = 1; i < e.size(); ++i) {
    const Entry key = e[i];
    std::size_t j = i;
    while (j > 0 && key.value < e[j - 1].value) {
      e[j] = e[j - 1];
      --j;
    }
    e[j] = key;
    moves += i - j;
    if (moves > budget) {
      std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
      return;
    }
  }
}

}  // namespace

YearMeans::YearMeans(const ProgramProfile& profile, Console& console, WorkerPool& pool)
    : pool_(pool),
      serial_(robustMeansLimits(profile), console),
      maxSeries_(profile.limits.maxSeries) {
  // Series indices and ranks are stored as std::uint16_t, so no more than 65536 series can be told
  // apart; a rank is at most maxSeries_ - 1.
  assert(maxSeries_ <= std::numeric_limits<std::uint16_t>::max() + 1);
  const std::size_t workers = static_cast<std::size_t>(pool.size());
  // Each worker has its own RobustMeans, so blocks that run at the same time never share one.
  for (std::size_t w = 0; w < workers; ++w) {
    perWorker_.push_back(std::make_unique<RobustMeans>(robustMeansLimits(profile), console));
  }
  counts_.resize(workers * kBlockYears);
}

void YearMeans::fitStorage(int nseries, int nyrs) {
  assert(nseries <= maxSeries_);
  const std::size_t workers = static_cast<std::size_t>(pool_.size());
  // stride_ only grows, so each worker's slices of entries_ and values_ keep the layout sized for
  // the most series seen so far.
  stride_ = std::max(stride_, static_cast<std::size_t>(std::max(nseries, 0)));
  const std::size_t years = static_cast<std::size_t>(std::max(nyrs, 0));
  // ranks_ is addressed as series * nyrs_ + year, so a new year count would make every stored rank
  // point at the wrong cell; the kept order is dropped.
  if (years != nyrs_) orderKnown_ = false;
  nyrs_ = years;
  growTo(entries_, workers * kBlockYears * stride_);
  growTo(values_, workers * stride_);
  growTo(ranks_, nyrs_ * static_cast<std::size_t>(std::max(nseries, 0)));
}

void YearMeans::robsum(const YearMatrix& x, const YearTable& years, int nseries, int nyrs,
                       const RobsumOptions& options, const RobsumOutputs& out) {
  fitStorage(nseries, nyrs);
  long long values = 0;
  for (int s = 0; s < nseries; ++s) values += years[s].span();
  // The block count is rounded up. For example, 130 years give 3 blocks: rows 0-63, 64-127 and
  // 128-129.
  const int blocks = (nyrs + kBlockYears - 1) / kBlockYears;
  const int workers = pool_.workersFor(values, kValuesPerWorker, blocks);
  // The kept order serves biweight years whose ratio is not kept.
  const bool sorted = options.choice == MeanChoice::kBiweight && out.ratio.empty();
  // ordered holds only when an earlier call took the sorted path and nothing since has changed the
  // year count or forgotten the order.
  const bool ordered = sorted && orderKnown_;
  std::atomic<int> next{0};
  std::atomic<bool> emptyYear{false};
  auto task = [&](int worker) {
    for (int b = next++; b < blocks; b = next++) {
      const int row0 = b * kBlockYears;
      const int row1 = std::min(nyrs, row0 + kBlockYears);
      block(worker, x, years, nseries, row0, row1, options.choice, sorted, ordered, out);
      for (int y = row0; y < row1; ++y) {
        if (out.count[y] == 0) emptyYear = true;
      }
    }
  };
  pool_.run(task, workers);
  // A year without values: robsum itself names it and stops.
  if (emptyYear) serial_.robsum(x, nyrs, nseries, options, out);
  if (sorted) orderKnown_ = true;
}

void YearMeans::block(int worker, const YearMatrix& x, const YearTable& years, int nseries, int row0,
                      int row1, MeanChoice choice, bool sorted, bool ordered, const RobsumOutputs& out) {
  const std::size_t stride = stride_;
  Entry* const entries = entries_.data() + static_cast<std::size_t>(worker) * kBlockYears * stride;
  int* const counts = counts_.data() + static_cast<std::size_t>(worker) * kBlockYears;
  const std::span<float> values(values_.data() + static_cast<std::size_t>(worker) * stride, stride);
  std::fill_n(counts, kBlockYears, 0);
  // The entry after the last series holds the matrix's first year, and each series' years become
  // row numbers relative to it.
  const int first = years[nseries].first;
  for (int s = 0; s < nseries; ++s) {
    // a..b is the overlap of the series' rows with the block's rows; a series outside the block
    // gives a >= b and adds nothing.
    const int a = std::max(row0, years[s].first - first);
    const int b = std::min(row1, years[s].last - first + 1);
    const std::span<const float> col = x.column(s);
    const std::uint16_t* const rank = ranks_.data() + static_cast<std::size_t>(s) * nyrs_;
    for (int y = a; y < b; ++y) {
      const float v = col[static_cast<std::size_t>(y)];
      if (v == kMissingValue) continue;
      const int r = y - row0;
      const int k = counts[r]++;
      // In ordered mode each value goes to the slot it held at the last biweight mean of that
      // year, so the row arrives nearly sorted. This relies on the same series being present in
      // each year as when ranks_ was written. Otherwise values are appended in series order.
      const std::size_t at = ordered ? rank[y] : static_cast<std::size_t>(k);
      assert(at < stride);
      entries[static_cast<std::size_t>(r) * stride + at] = Entry{v, static_cast<std::uint16_t>(s)};
    }
  }
  RobustMeans& means = *perWorker_[static_cast<std::size_t>(worker)];
  for (int y = row0; y < row1; ++y) {
    const int r = y - row0;
    const std::size_t n = static_cast<std::size_t>(counts[r]);
    if (n == 0) {
      out.count[y] = 0;
      continue;
    }
    const std::span<Entry> e(entries + static_cast<std::size_t>(r) * stride, n);
    if (sorted) {
      biweightYear(means, e, values.first(n), y, out);
      continue;
    }
    for (std::size_t k = 0; k < n; ++k) values[k] = e[k].value;
    means.robsumYear(values.first(n), choice, out, y);
  }
}

void YearMeans::biweightYear(RobustMeans& means, std::span<Entry> e, std::span<float> values, int y,
                             const RobsumOutputs& out) {
  const auto writeRanks = [&] {
    for (std::size_t k = 0; k < e.size(); ++k) {
      ranks_[static_cast<std::size_t>(e[k].series) * nyrs_ + static_cast<std::size_t>(y)] =
          static_cast<std::uint16_t>(k);
    }
  };
  // The nearly-sorted path is taken only when every value passes sortsAlikeEverywhere. Otherwise
  // the entries go back to series order, robsumYear sorts them itself, and the ranks record series
  // order.
  if (!std::all_of(e.begin(), e.end(), [](const Entry& v) { return sortsAlikeEverywhere(v.value); })) {
    // Left to robsum's own way, from the values in series order.
    std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.series < b.series; });
    for (std::size_t k = 0; k < e.size(); ++k) values[k] = e[k].value;
    writeRanks();
    means.robsumYear(values, MeanChoice::kBiweight, out, y);
    return;
  }
  sortNearlyOrdered(e);
  for (std::size_t k = 0; k < e.size(); ++k) values[k] = e[k].value;
  writeRanks();
  means.robsumAscendingYear(values, out, y);
}

}  // namespace tolv
