// SPDX-License-Identifier: GPL-3.0-or-later
// When the panel shows which screen: the first as soon as a layout takes effect, then the next
// after every indication time, from the last back to the first.
#pragma once

#include <cstdint>

#include "layout/panel_layout.h"

namespace tavik {

// How long each screen stays up: the layout's time, and never less than a second, so that a
// time of 0 does not stop the cycle.
std::int64_t ScreenPeriodMs(const PanelLayout& layout);

// How many times the face has changed screens `elapsedMs` after the layout took effect; a screen
// put up again (the only one, say) counts too. 0 before any period has passed, and for a moment
// before the start.
std::int64_t ScreenChangesAt(const PanelLayout& layout, std::int64_t elapsedMs);

// The screen, from 0, the panel shows `elapsedMs` after the layout took effect; 0 when it has
// no screens in force.
int ScreenShownAt(const PanelLayout& layout, std::int64_t elapsedMs);

}  // namespace tavik
