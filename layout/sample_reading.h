// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up but plausible reading for a line of the face, so that a view of the panel looks as
// the panel will in service: about 230 for volts, 50 for hertz, a ratio near 1 where no unit is.
#pragma once

#include <cstdint>
#include <string>

#include "layout/panel_face.h"

namespace tavik {

// A plausible reading for a unit (ASCII in both code pages). `tick` makes it wander a little
// from one showing to the next.
double PlausibleReading(const std::string& unit, std::uint8_t code, unsigned tick);

// The reading as the panel writes it, with the unit's decimals; empty for the empty line and for
// a code no list offers, which the panel shows no reading for.
std::string SampleReadingText(const FaceLine& line, unsigned tick);

}  // namespace tavik
