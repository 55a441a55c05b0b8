// SPDX-License-Identifier: GPL-3.0-or-later
// What the user composes and the panel is told: the converter that feeds the panel, how long
// each screen stays up, how many screens and lines it cycles through and the parameter code of
// every line. Every folder above this one speaks of a layout in these terms.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/layout_store.h"

namespace tavik {

inline constexpr int kMinTime = 1;  // seconds a screen stays up
inline constexpr int kMaxTime = 60;
inline constexpr int kMinScreens = 1;

// Only the first `screens` screens and `lines` lines of `codes` are in force.
struct PanelLayout {
  int converter = 0;  // position in the converter list
  int time = 1;       // seconds, kMinTime..kMaxTime
  int screens = 1;    // kMinScreens..kMaxScreens
  int lines = 8;      // 3 or kMaxLines
  ScreenGrid codes{};

  bool operator==(const PanelLayout&) const = default;
};

// The list position of a line's code under the layout's converter, or nullopt when the
// converter's lists do not offer that parameter. Code 255, and any code the family does not
// know, is position 0, the empty line.
std::optional<int> OfferedItem(int converter, std::uint8_t code);

}  // namespace tavik
