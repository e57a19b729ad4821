#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace tolv {

// The environment variable that sets the number of worker threads: a
// whole number from 1 (a strictly serial run) on, at most
// WorkerPool::kMaxThreads; anything else is ignored.
inline constexpr const char* kThreadsVariable = "TOLVENARD_THREADS";

// The processors a CPU quota allows, rounded up: from the text of a
// cgroup v2 "cpu.max" file ("max 100000" is no quota, "150000 100000"
// allows 2), or from a cgroup v1 CFS quota and period in microseconds (a
// quota of -1 is none). Nothing when no quota is set or the text is not
// one.
std::optional<int> cpuMaxProcessors(std::string_view cpuMax);
std::optional<int> cfsQuotaProcessors(long long quota, long long period);

// The processors this process may run on: its CPU affinity, cut to its
// cgroup's CPU quota where one is set; at least 1.
int availableProcessors();

// The worker threads of a run: TOLVENARD_THREADS when it holds a count
// (`variable`, the variable's text, or nullptr when it is not set), else
// `available`; at least 1 and at most WorkerPool::kMaxThreads.
int workerThreadCount(const char* variable, int available);

// workerThreadCount from the process's environment and availableProcessors().
int workerThreads();

// A fixed set of threads started once and reused for every parallel pass,
// so that a hot routine starts no thread per call. The calling thread
// takes part as worker 0.
class WorkerPool {
 public:
  // threads <= 0: workerThreads(), the processors the run may use.
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  static constexpr int kMaxThreads = 8;

  int size() const { return static_cast<int>(threads_.size()) + 1; }

  // Workers worth waking for a pass of `work` units, one worker per
  // `perWorker` units, none without a task of its own (`tasks`), at least
  // the calling thread and at most size().
  int workersFor(long long work, long long perWorker, long long tasks) const {
    const long long most = std::max(1LL, std::min<long long>(size(), tasks));
    return static_cast<int>(std::clamp(work / perWorker, 1LL, most));
  }

  // Calls task(worker) once on every worker 0..size()-1 and returns when
  // all calls have returned. The task must not throw.
  template <class Task>
  void run(Task& task) {
    runErased(&invoke<Task>, &task, size());
  }

  // The same on workers 0..workers-1 only (at least the calling thread,
  // at most size()): small passes do not pay for waking every thread.
  template <class Task>
  void run(Task& task, int workers) {
    runErased(&invoke<Task>, &task, workers);
  }

 private:
  template <class Task>
  static void invoke(void* task, int worker) {
    (*static_cast<Task*>(task))(worker);
  }
  void runErased(void (*fn)(void*, int), void* task, int workers);
  void workerLoop(int worker);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  void (*fn_)(void*, int) = nullptr;
  void* task_ = nullptr;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  int active_ = 0;  // workers taking part in the current pass
  bool stop_ = false;
};

}  // namespace tolv
