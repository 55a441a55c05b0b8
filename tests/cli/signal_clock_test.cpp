// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the tools wait on: the machine's monotonic clock, its pauses ended by a stop signal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "programs/stop_signals/stop_signals.h"
#include "tests/support/clock_contract.h"

namespace tavik {
namespace {

TEST(SignalClock, PausesNeverEndEarlyAndAPollCostsOnePause) {
  StopSignals::Install();
  SignalClock clock;
  testing::ExpectPausesNeverEndEarly(clock);
  testing::ExpectAPausePerPollOfTheReceptionRule(clock);
}

// Last in this program: a received signal stays received.
TEST(SignalClock, AStopSignalEndsThePauseInProgressAndEveryLaterOne) {
  StopSignals::Install();
  SignalClock clock;
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::raise(SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  clock.Sleep(60'000);
  clock.Sleep(60'000);
  signaller.join();
  EXPECT_TRUE(clock.Cancelled());
  EXPECT_EQ(StopSignals::Received(), SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
      << "a pause was waited out";
}

// After the signal: what a thread holds against it (a layout's two frames) runs its pauses whole
// and sees nothing cancelled, while every other thread, and the same one once it lets go, stops.
TEST(SignalClock, AThreadThatHoldsTheStopRunsItsPausesWholeAndOthersStop) {
  StopSignals::Install();
  if (StopSignals::Received() == 0)
    std::raise(SIGTERM);
  SignalClock clock;
  bool otherCancelled = false;
  std::chrono::steady_clock::duration otherPause{};
  {
    const StopHeld held;
    EXPECT_FALSE(clock.Cancelled());
    std::thread other([&] {
      otherCancelled = clock.Cancelled();
      const auto start = std::chrono::steady_clock::now();
      clock.Sleep(60'000);
      otherPause = std::chrono::steady_clock::now() - start;
    });
    const auto start = std::chrono::steady_clock::now();
    clock.Sleep(50);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(clock.Cancelled());
    other.join();
  }
  EXPECT_TRUE(otherCancelled);
  EXPECT_LT(otherPause, std::chrono::seconds(30)) << "another thread's pause was waited out";
  EXPECT_TRUE(clock.Cancelled()) << "once let go";
}

}  // namespace
}  // namespace tavik
