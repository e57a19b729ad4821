/*
 * Chooses a worker-thread count from CPU affinity, cgroup CPU quotas and an environment variable,
 * and runs a fixed thread pool. Each pass is published under the mutex with a new generation
 * number that wakes every worker. Workers with an index below `active_` run the task and count
 * down `pending_`. The caller runs worker 0 itself and waits until `pending_` reaches 0.
 */
#include "fitting/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tolv {

namespace {

std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  const char* const end = text.data() + text.size();
  // The whole text must parse: a trailing blank or newline, or a leading '+' or space, rejects it.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

// The first line of a file (empty for an empty file), or nothing when it
// does not open.
std::optional<std::string> firstLineOf(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  return line;
}

// The cgroup v2 path of this process ("0::/path" in /proc/self/cgroup),
// or nothing.
std::optional<std::string> unifiedCgroup() {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  while (std::getline(in, line)) {
    // This tests for the "0::" prefix, which marks the cgroup v2 line.
    if (line.rfind("0::", 0) == 0) return line.substr(3);
  }
  return std::nullopt;
}

// The processors the process's cgroup quota allows, if one is set: its own
// cgroup's, else the root's (inside a container the root is its own).
std::optional<int> cgroupProcessors() {
  std::vector<std::string> places;
  // The root path is skipped here because it is always tried next.
  if (const std::optional<std::string> path = unifiedCgroup(); path && *path != "/") {
    places.push_back("/sys/fs/cgroup" + *path);
  }
  places.push_back("/sys/fs/cgroup");
  for (const std::string& place : places) {
    // The first `cpu.max` that opens decides. If it reads "max", the root and the v1 files are not
    // consulted.
    if (const std::optional<std::string> line = firstLineOf(place + "/cpu.max")) return cpuMaxProcessors(*line);
  }
  for (const char* v1 : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
    const std::optional<std::string> quota = firstLineOf(std::string(v1) + "/cpu.cfs_quota_us");
    const std::optional<std::string> period = firstLineOf(std::string(v1) + "/cpu.cfs_period_us");
    if (!quota || !period) continue;
    const std::optional<long long> q = wholeNumber(*quota);
    const std::optional<long long> p = wholeNumber(*period);
    if (q && p) return cfsQuotaProcessors(*q, *p);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> cfsQuotaProcessors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Rounds up: 150000 over 100000 gives 2, and any positive quota smaller than the period gives 1.
  return static_cast<int>(std::max(1LL, (quota + period - 1) / period));
}

std::optional<int> cpuMaxProcessors(std::string_view cpuMax) {
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<long long> quota = wholeNumber(cpuMax.substr(0, blank));
  const std::optional<long long> period = wholeNumber(cpuMax.substr(blank + 1));
  if (!quota || !period) return std::nullopt;  // "max": no quota
  return cfsQuotaProcessors(*quota, *period);
}

int availableProcessors() {
  int processors = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) processors = CPU_COUNT(&set);
  // `hardware_concurrency` may return 0; the final max then still yields 1.
  if (processors <= 0) processors = static_cast<int>(std::thread::hardware_concurrency());
  if (const std::optional<int> quota = cgroupProcessors()) processors = std::min(processors, *quota);
  return std::max(processors, 1);
}

int workerThreadCount(const char* variable, int available) {
  int threads = available;
  if (variable != nullptr) {
    // A count below 1 or text that does not parse leaves `available` in place. A larger count is
    // cut to `kMaxThreads`.
    if (const std::optional<long long> count = wholeNumber(variable); count && *count >= 1) {
      threads = static_cast<int>(std::min<long long>(*count, WorkerPool::kMaxThreads));
    }
  }
  return std::clamp(threads, 1, WorkerPool::kMaxThreads);
}

int workerThreads() { return workerThreadCount(std::getenv(kThreadsVariable), availableProcessors()); }

WorkerPool::WorkerPool(int threads) {
  if (threads <= 0) threads = workerThreads();
  // The calling thread is worker 0, so only threads - 1 threads are started.
  threads_.reserve(static_cast<std::size_t>(threads - 1));
  for (int w = 1; w < threads; ++w) threads_.emplace_back([this, w] { workerLoop(w); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // `stop_` is set under the lock so that a worker between its predicate check and its wait
    // cannot miss the wake-up.
    stop_ = true;
  }
  start_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::runErased(void (*fn)(void*, int), void* task, int workers) {
  // A one-worker pass runs inline and touches no shared state.
  workers = std::clamp(workers, 1, size());
  if (workers == 1) {
    fn(task, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fn_ = fn;
    task_ = task;
    active_ = workers;
    pending_ = workers - 1;
    // The new generation is what wakes the workers. Workers at or above `active_` take note of it
    // and go back to waiting without touching `pending_`.
    ++generation_;
  }
  start_.notify_all();
  fn(task, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for `pending_ == 0` keeps the caller's task object, passed by pointer, alive until
  // every worker has returned from it.
  done_.wait(lock, [this] { return pending_ == 0; });
}

void WorkerPool::workerLoop(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    void (*fn)(void*, int) = nullptr;
    void* task = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      // An idle worker skips the `pending_` decrement, which counts only active workers.
      if (worker >= active_) continue;
      fn = fn_;
      task = task_;
    }
    fn(task, worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only `runErased` waits on `done_`, so waking one waiter is enough.
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

}  // namespace tolv
