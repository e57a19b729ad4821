#include "fitting/worker_pool.h"

#include <sched.h>

#include <optional>

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(WorkerThreads, CpuQuotaRoundsUpAndNoQuotaGivesNothing) {
  EXPECT_EQ(cpuMaxProcessors("max 100000"), std::nullopt);
  EXPECT_EQ(cpuMaxProcessors("100000 100000"), 1);
  EXPECT_EQ(cpuMaxProcessors("150000 100000"), 2);
  EXPECT_EQ(cpuMaxProcessors("50000 100000"), 1);  // half a processor still runs one worker
  EXPECT_EQ(cpuMaxProcessors(""), std::nullopt);
  EXPECT_EQ(cpuMaxProcessors("abc"), std::nullopt);
  EXPECT_EQ(cfsQuotaProcessors(-1, 100000), std::nullopt);
  EXPECT_EQ(cfsQuotaProcessors(400000, 100000), 4);
  EXPECT_EQ(cfsQuotaProcessors(250000, 100000), 3);
}

TEST(WorkerThreads, TheVariableSetsTheCountWithinOneToEight) {
  const struct {
    const char* variable;
    int available;
    int threads;
  } cases[] = {
      {nullptr, 6, 6},  {"1", 6, 1},   {"3", 1, 3},     {"64", 2, WorkerPool::kMaxThreads},
      {"0", 4, 4},      {"-2", 4, 4},  {"two", 4, 4},   {"", 4, 4},
      {"2x", 4, 4},     {nullptr, 0, 1}, {nullptr, 32, WorkerPool::kMaxThreads},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workerThreadCount(c.variable, c.available), c.threads)
        << (c.variable ? c.variable : "unset") << " with " << c.available;
  }
}

// Restricted to one processor (as under taskset -c 0), the process has one
// processor to run on, and a pool sized by default starts no thread of its
// own: the engine works on the calling thread alone.
TEST(WorkerThreads, FollowTheAffinityOfTheProcess) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &saved)) ++cpu;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int processors = availableProcessors();
  const int poolSize = WorkerPool(workerThreadCount(nullptr, processors)).size();
  ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
  EXPECT_EQ(processors, 1);
  EXPECT_EQ(poolSize, 1);
  EXPECT_LE(availableProcessors(), CPU_COUNT(&saved));
}

}  // namespace
}  // namespace tolv
