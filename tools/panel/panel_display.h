// SPDX-License-Identifier: GPL-3.0-or-later
// What the panel's face shows: the lines of one screen with a made-up but plausible reading,
// or the counter of the display test.
#pragma once

#include <string>
#include <vector>

#include "tools/panel/panel_model.h"

namespace tavik::panel {

// The lines of `screen` (0-based) as UTF-8 text: name, reading, unit. `tick` makes the readings
// wander a little from one showing to the next.
std::vector<std::string> ScreenLines(const Layout& layout, int screen, unsigned tick);

// A plausible reading for a unit (Windows-1251), e.g. about 230 for "V" and 50 for "Hz".
double PlausibleReading(const Text& unit, std::uint8_t code, unsigned tick);

// A received text (Windows-1251) as UTF-8 the terminal shows as it stands: control characters
// and DEL written as \x1b and the like, a backslash as \\, so that a name can never move the
// cursor, retitle or clear the terminal the panel runs in.
std::string VisibleText(const Text& text);

// The test counter as the panel shows it on every line.
std::string TestLine(const ShownCounter& test);

}  // namespace tavik::panel
