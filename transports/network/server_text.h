// SPDX-License-Identifier: GPL-3.0-or-later
// What a server said before it hung up ("Port's device already in use"), made fit to quote in
// a box or on a terminal: one line of printable text of bounded length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "port/serial_port.h"

namespace tavik {

inline constexpr std::size_t kMostServerTextChars = 160;

// The bytes' printable ASCII, each run of anything else one space, trimmed; cut to
// kMostServerTextChars with "…" at the end. Empty when nothing printable came.
std::string ServerText(const Bytes& bytes);

// Whether the server's text says that its port is taken ("Port already in use", "Port's device
// already in use", "busy"), whatever the letters' case.
bool SaysInUse(std::string_view text);

// Whether the byte can stand in a server's text: printable ASCII, or a tab, a CR or a line feed.
// A panel's frame begins with a byte that cannot.
bool IsTextByte(std::uint8_t byte);

}  // namespace tavik
