// SPDX-License-Identifier: GPL-3.0-or-later
// When this program last closed a connection to each server. A server that serves one client at
// a time may still hold its device a moment after a client has gone, and answer the next client,
// this program again, that the port is in use; such an answer right after our own connection is
// worth retrying, where another client's would only delay the truth.
#pragma once

#include <cstdint>
#include <string>

namespace tavik {

// How long after our own connection to a server a "busy" answer from it is retried.
inline constexpr std::uint32_t kBusyRetryMs = 1000;

// A connection to `host` has just been closed.
void NoteClosed(const std::string& host);
// Whether one was closed in the last kBusyRetryMs, on the machine's monotonic clock.
bool ClosedLately(const std::string& host);

}  // namespace tavik
