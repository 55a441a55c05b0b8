// SPDX-License-Identifier: GPL-3.0-or-later
// The reception rule: poll the input queue every 5 ms or more; a reply is complete when two
// successive polls see the same non-zero count; only empty polls count toward the limit. On a
// port that asks for a silence, a reply is complete when the count stays the same for that long,
// or as soon as what waits is one whole frame whose CRC checks; and the limit bounds the whole
// wait, as that many polls of 6 ms, whatever arrives meanwhile.
#pragma once

#include "port/clock.h"
#include "port/serial_port.h"

namespace tavik {

enum class WaitResult { kReply, kTimeout, kCancelled };

// Collects one reply into `rx` (emptied first). Exactly the bytes waiting at the deciding poll
// are read; later ones stay queued. A port that fails during the wait, or that has more bytes
// waiting than any reply holds (a device that never stops talking), ends it as a timeout. A clock
// that is cancelled ends it after the pause in progress, and nothing is read. The port is told
// how the wait ended, with what its line reported meanwhile.
WaitResult WaitReply(SerialPort& port, Clock& clock, int limit, Bytes& rx);

// The limit of empty polls that waits about `ms` for a reply to start: each poll lasts a little
// more than 5 ms. At least one poll.
int ReplyLimitForMs(std::uint32_t ms);

}  // namespace tavik
