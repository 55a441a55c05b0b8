// SPDX-License-Identifier: GPL-3.0-or-later
#include "port/parallel_ports.h"

#include "port/stoppable_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tavik {
namespace {

struct Case {
  std::size_t count;
  std::size_t jobs;
};

class ForEachInParallelTest : public testing::TestWithParam<Case> {};

// Every index once, and never more at a time than asked: the calls hold until `jobs` of them
// run together (or all that remain), so a pool that ran fewer would never let them go.
TEST_P(ForEachInParallelTest, CallsEachIndexOnceWithTheJobsAskedFor) {
  const auto [count, jobs] = GetParam();
  const std::size_t together = std::min(std::max<std::size_t>(jobs, 1), count);
  std::vector<std::atomic<int>> calls(count);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t running = 0, most = 0, started = 0;
  ForEachInParallel(count, jobs, [&](std::size_t index) {
    std::unique_lock lock(mutex);
    ++calls[index];
    most = std::max(most, ++running);
    ++started;
    changed.notify_all();
    // The first `together` calls wait for each other; the rest run as they come.
    if (started <= together)
      changed.wait(lock, [&] { return started >= together; });
    --running;
  });
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(calls[i], 1) << "index " << i;
  EXPECT_EQ(most, count == 0 ? 0 : together);
}

INSTANTIATE_TEST_SUITE_P(Counts, ForEachInParallelTest,
                         testing::Values(Case{0, 4}, Case{1, 4}, Case{5, 1}, Case{3, 8},
                                         Case{32, 8}, Case{7, 0}));

TEST(ForEachInParallel, StartsNothingOnceStopped) {
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  ForEachInParallel(
      100, 2,
      [&](std::size_t) {
        if (++done == 10)
          stop = true;
      },
      [&] { return stop.load(); });
  // The two threads may each have taken one more index before they saw the stop.
  EXPECT_GE(done, 10);
  EXPECT_LE(done, 11);
}

// Work running apart from the window ends as soon as the window stops its clock: a pause in
// progress on another thread wakes, and no new work starts.
TEST(StoppableClock, StopWakesEveryPauseAndEndsTheWork) {
  StoppableClock clock;
  std::atomic<int> started{0};
  std::thread stopper([&] {
    while (started < 2)
      std::this_thread::yield();
    clock.Stop();
  });
  ForEachInParallel(
      10, 2,
      [&](std::size_t) {
        ++started;
        clock.Sleep(3'600'000);  // an hour, unless stopped
      },
      [&] { return clock.Cancelled(); });
  stopper.join();
  EXPECT_TRUE(clock.Cancelled());
  EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace tavik
