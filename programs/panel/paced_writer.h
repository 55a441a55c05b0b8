// SPDX-License-Identifier: GPL-3.0-or-later
// Writing to the terminal at the pace of the panel's line, or as fast as the terminal takes it.
#pragma once

#include "port/serial_port.h"

namespace tavik::panel {

// Start, 8 data, parity, stop at 19200 baud.
inline constexpr double kSecondsPerByte = 11.0 / 19200.0;

// Writes all of `bytes`, one at a time at the line's pace when `lineRate`, unless the program is
// asked to stop first; a failed write is said on standard output.
void Send(int fd, const Bytes& bytes, bool lineRate);

}  // namespace tavik::panel
