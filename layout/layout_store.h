// SPDX-License-Identifier: GPL-3.0-or-later
// The layout being composed: five screens of eight lines, each line a parameter code and the
// list index it shows under the current converter. Shared by the whole program, never saved.
#pragma once

#include <array>
#include <cstdint>

namespace tavik {

inline constexpr int kMaxScreens = 5;
inline constexpr int kMaxLines = 8;

using ScreenGrid = std::array<std::array<std::uint8_t, kMaxLines>, kMaxScreens>;

extern ScreenGrid g_screenCodes;  // parameter code of each line; 255 is the empty line
extern ScreenGrid g_screenItems;  // list index of each line; 0 is "пусто"

// Puts the start-up contents back: every screen "Ua" "Ub" "Uc" "Uf.cp" "Ia" "Ib" "Ic" "Icp".
void ResetLayoutStore();

}  // namespace tavik
