// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/screen_cycle.h"

#include <algorithm>

namespace tavik {

// Turns elapsed time into a count of whole periods, and that count into a screen index by
// remainder.
std::int64_t ScreenPeriodMs(const PanelLayout& layout) {
  return std::int64_t{1000} * std::max(1, layout.time);
}

std::int64_t ScreenChangesAt(const PanelLayout& layout, std::int64_t elapsedMs) {
  return std::max<std::int64_t>(0, elapsedMs) / ScreenPeriodMs(layout);
}

int ScreenShownAt(const PanelLayout& layout, std::int64_t elapsedMs) {
  const int screens = std::clamp(layout.screens, 0, kMaxScreens);
  // Must come before the remainder below, which would otherwise divide by zero.
  if (screens == 0)
    return 0;
  // With 3 screens and a time of 5, 17000 ms makes 3 changes, so screen 0 is back.
  return static_cast<int>(ScreenChangesAt(layout, elapsedMs) % screens);
}

}  // namespace tavik
