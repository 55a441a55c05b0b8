// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/screen_cycle.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

TEST(ScreenCycle, AdvancesEveryTimeAndWrapsAtTheExactBoundaries) {
  struct Case {
    int time, screens;
    std::int64_t elapsedMs;
    std::int64_t changes;
    int shown;
  };
  const Case cases[] = {
      {1, 5, 0, 0, 0},
      {1, 5, 999, 0, 0},
      {1, 5, 1000, 1, 1},
      {1, 5, 4999, 4, 4},
      {1, 5, 5000, 5, 0},
      {1, 5, 6000, 6, 1},
      {5, 2, 4999, 0, 0},
      {5, 2, 5000, 1, 1},
      {5, 2, 9999, 1, 1},
      {5, 2, 10000, 2, 0},
      {60, 3, 59999, 0, 0},
      {60, 3, 60000, 1, 1},
      {60, 3, 179999, 2, 2},
      {60, 3, 180000, 3, 0},
      {7, 3, std::int64_t{1} << 40, 157073089, 1},  // weeks on: no overflow, no drift
      // One screen is put up again every time, and stays the same screen.
      {2, 1, 1999, 0, 0},
      {2, 1, 2000, 1, 0},
      {2, 1, 123456, 61, 0},
      // A time below a second cycles every second, as the panel does.
      {0, 2, 999, 0, 0},
      {0, 2, 1000, 1, 1},
      {-4, 2, 3000, 3, 1},
      // Before the layout took effect it is still its first screen.
      {1, 3, -1, 0, 0},
      {1, 3, -5000, 0, 0},
      // No screens in force: nothing to cycle.
      {1, 0, 2500, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("time " + std::to_string(c.time) + ", " + std::to_string(c.screens) +
                 " screens, " + std::to_string(c.elapsedMs) + " ms");
    const PanelLayout layout{.time = c.time, .screens = c.screens};
    EXPECT_EQ(ScreenChangesAt(layout, c.elapsedMs), c.changes);
    EXPECT_EQ(ScreenShownAt(layout, c.elapsedMs), c.shown);
  }
}

TEST(ScreenCycle, EachScreenStaysUpForTheTimeInSecondsAndAtLeastOne) {
  for (const auto& [time, period] :
       {std::pair{1, 1000}, std::pair{5, 5000}, std::pair{60, 60000}, std::pair{0, 1000},
        std::pair{-1, 1000}, std::pair{255, 255000}}) {
    EXPECT_EQ(ScreenPeriodMs(PanelLayout{.time = time}), period) << "time " << time;
  }
}

}  // namespace
}  // namespace tavik
