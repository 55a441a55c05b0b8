// SPDX-License-Identifier: GPL-3.0-or-later
// The reception rule: poll the input queue every 5 ms or more; a reply is complete when two
// successive polls see the same non-zero count (on a port that asks for a silence: the same
// count for that long); only empty polls count toward the limit.
#pragma once

#include "port/clock.h"
#include "port/serial_port.h"

namespace tavik {

enum class WaitResult { kReply, kTimeout, kCancelled };

// Collects one reply into `rx` (emptied first). Exactly the bytes waiting at the deciding poll
// are read; later ones stay queued. A port that fails during the wait, or that has more bytes
// waiting than any reply holds (a device that never stops talking), ends it as a timeout. A clock
// that is cancelled ends it after the pause in progress, and nothing is read.
WaitResult WaitReply(SerialPort& port, Clock& clock, int limit, Bytes& rx);

}  // namespace tavik
