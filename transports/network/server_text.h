// SPDX-License-Identifier: GPL-3.0-or-later
// What a server said before it hung up ("Port's device already in use"), made fit to quote in
// a box or on a terminal: one line of printable text of bounded length.
#pragma once

#include <string>

#include "port/serial_port.h"

namespace tavik {

inline constexpr std::size_t kMostServerTextChars = 160;

// The bytes' printable ASCII, each run of anything else one space, trimmed; cut to
// kMostServerTextChars with "…" at the end. Empty when nothing printable came.
std::string ServerText(const Bytes& bytes);

}  // namespace tavik
