// SPDX-License-Identifier: GPL-3.0-or-later
// What the panel's face shows, drawn from the face every view shares (layout/panel_face.h): the
// lines of one screen with a made-up but plausible reading, or the counter of the display test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout/sample_reading.h"  // PlausibleReading, which the readings are
#include "programs/panel/panel_model.h"

namespace tavik::panel {

// The lines of `screen` (0-based) as UTF-8 text: name, reading, unit, as the face of the layout
// held has them. `tick` makes the readings wander a little from one showing to the next.
std::vector<std::string> ScreenLines(const Layout& layout, int screen, unsigned tick);

// A received text (Windows-1251) as UTF-8 the terminal shows as it stands: control characters
// and DEL written as \x1b and the like, a backslash as \\, so that a name can never move the
// cursor, retitle or clear the terminal the panel runs in.
std::string VisibleText(const Text& text);
// The same for a text already in UTF-8.
std::string VisibleUtf8(std::string_view utf8);

// A line whose received name or unit is not what its code carries, as a note for the monitor:
// the face shows the code's texts, and this says what came instead. Empty when every line agrees.
std::string ReceivedTextsAtOdds(const Layout& layout);

// The test counter as the panel shows it on every line.
std::string TestLine(const ShownCounter& test);

}  // namespace tavik::panel
