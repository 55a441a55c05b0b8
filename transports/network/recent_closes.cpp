// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/recent_closes.h"

#include <map>
#include <mutex>

#include "port/clock.h"

namespace tavik {

namespace {

// Remembers, for as long as the process runs, when a connection to each host was last closed.
// NoteClosed overwrites the host's tick and ClosedLately compares it with the present one, both on
// one map under one mutex, so threads may call them freely.
struct Closes {
  std::mutex mutex;
  std::map<std::string, std::uint32_t> lastAt;  // by host, in MonotonicTicks
};

Closes& TheCloses() {
  static Closes closes;
  return closes;
}

}  // namespace

void NoteClosed(const std::string& host) {
  Closes& closes = TheCloses();
  const std::lock_guard lock(closes.mutex);
  closes.lastAt[host] = MonotonicTicks();
}

bool ClosedLately(const std::string& host) {
  Closes& closes = TheCloses();
  const std::lock_guard lock(closes.mutex);
  // Uses find, since operator[] would add an unknown host with tick 0, which could pass for a
  // recent close.
  const auto found = closes.lastAt.find(host);
  return found != closes.lastAt.end() && MonotonicTicks() - found->second < kBusyRetryMs;
}

}  // namespace tavik
