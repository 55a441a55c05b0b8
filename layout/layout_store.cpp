// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layout_store.h"

namespace tavik {

namespace {
// The two rows stay in step: each code is its item less one, as in g_codeTable. Item 5 ("Uo") is
// skipped, so the fifth line is item 6, code 5 ("Ia").
constexpr std::array<std::uint8_t, kMaxLines> kStartCodes = {0, 1, 2, 3, 5, 6, 7, 8};
constexpr std::array<std::uint8_t, kMaxLines> kStartItems = {1, 2, 3, 4, 6, 7, 8, 9};

ScreenGrid Repeat(const std::array<std::uint8_t, kMaxLines>& lines) {
  ScreenGrid grid;
  grid.fill(lines);
  return grid;
}
}  // namespace

ScreenGrid g_screenCodes = Repeat(kStartCodes);
ScreenGrid g_screenItems = Repeat(kStartItems);

void ResetLayoutStore() {
  g_screenCodes = Repeat(kStartCodes);
  g_screenItems = Repeat(kStartItems);
}

}  // namespace tavik
