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

}  // namespace
}  // namespace tavik
