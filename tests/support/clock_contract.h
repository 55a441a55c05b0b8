// SPDX-License-Identifier: GPL-3.0-or-later
// What every clock that runs in real time owes the reception rule: a pause lasts at least as long
// as it was asked to, and a poll of the rule costs it a bounded number of pauses. A pause that
// ended early would make the rule ask again and again for the last millisecond, spinning the
// processor through the whole wait. Only lower bounds are checked on time, so a slow machine
// cannot fail them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "protocol/reception.h"
#include "tests/support/fake_port.h"

namespace tavik::testing {

// A real clock whose pauses are counted.
class CountingClock final : public Clock {
 public:
  explicit CountingClock(Clock& real) : real_(real) {}
  std::uint32_t Ticks() override { return real_.Ticks(); }
  void Sleep(std::uint32_t ms) override {
    ++pauses;
    real_.Sleep(ms);
  }
  bool Cancelled() override { return real_.Cancelled(); }
  int pauses = 0;

 private:
  Clock& real_;
};

inline void ExpectPausesNeverEndEarly(Clock& clock) {
  using std::chrono::steady_clock;
  for (const std::uint32_t ms : {1u, 2u, 5u, 6u}) {
    for (int i = 0; i < 20; ++i) {
      const auto start = steady_clock::now();
      clock.Sleep(ms);
      const auto slept = steady_clock::now() - start;
      ASSERT_GE(slept, std::chrono::milliseconds(ms))
          << "a pause of " << ms << " ms lasted "
          << std::chrono::duration<double, std::milli>(slept).count() << " ms";
    }
  }
}

inline void ExpectAPausePerPollOfTheReceptionRule(Clock& clock) {
  constexpr int kLimit = 40;  // empty polls: a wait of about a quarter of a second
  auto line = std::make_shared<FakeLine>();
  FakePort silent(line);
  CountingClock counting(clock);
  Bytes rx;
  ASSERT_EQ(WaitReply(silent, counting, kLimit, rx), WaitResult::kTimeout);
  EXPECT_EQ(line->polls, kLimit);
  // A pause that keeps its length covers a poll's 6 ticks at once; the bound leaves one more a
  // poll to spare. A clock that ends pauses early is asked thousands of times.
  EXPECT_LE(counting.pauses, 2 * kLimit) << "pauses for " << kLimit << " polls";
}

}  // namespace tavik::testing
