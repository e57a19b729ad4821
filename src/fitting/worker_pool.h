#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tolv {

// A fixed set of threads started once and reused for every parallel pass,
// so that a hot routine starts no thread per call. The calling thread
// takes part as worker 0.
class WorkerPool {
 public:
  // threads <= 0: one per hardware thread, at most kMaxThreads.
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
