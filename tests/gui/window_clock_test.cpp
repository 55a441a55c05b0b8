// SPDX-License-Identifier: GPL-3.0-or-later
// The window's clock on its own: a pause runs the program's events and lasts at least as long as
// asked, and a cancel ends the pause in progress and every later one at once.
#include <gtest/gtest.h>

#include <QTimer>

#include "gui/window_clock.h"
#include "tests/support/clock_contract.h"

namespace tavik {
namespace {

TEST(WindowClock, APauseRunsTheProgramsEventsAndNeverEndsEarly) {
  WindowClock clock;
  bool ranInside = false;
  QTimer::singleShot(0, [&] { ranInside = clock.Waiting(); });
  const std::uint32_t start = clock.Ticks();
  clock.Sleep(30);
  EXPECT_GE(clock.Ticks() - start, 30u);
  EXPECT_TRUE(ranInside);
  EXPECT_FALSE(clock.Waiting());
}

TEST(WindowClock, ACancelEndsThePauseInProgressAndEveryLaterOne) {
  WindowClock clock;
  QTimer::singleShot(20, [&] { clock.Cancel(); });
  const std::uint32_t start = clock.Ticks();
  clock.Sleep(60'000);
  clock.Sleep(60'000);
  EXPECT_TRUE(clock.Cancelled());
  EXPECT_LT(clock.Ticks() - start, 60'000u) << "a pause was waited out";
}

TEST(WindowClock, PausesNeverEndEarlyAndAPollCostsOnePause) {
  WindowClock clock;
  testing::ExpectPausesNeverEndEarly(clock);
  testing::ExpectAPausePerPollOfTheReceptionRule(clock);
}

}  // namespace
}  // namespace tavik
