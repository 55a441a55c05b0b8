// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting on the exchange's clock for something on the network: a name looked up, a connection
// made, a server's answers. It is looked at every millisecond, and the wait ends as soon as the
// program is ending.
#pragma once

#include <cstdint>
#include <functional>

#include "port/clock.h"

namespace tavik {

enum class Looked { kDone, kTimeUp, kCancelled };

// Calls `done` at once and then every millisecond until it holds, the clock is cancelled, or
// `limitMs` have passed since `start`, in that order of precedence.
inline Looked LookUntil(Clock& clock, std::uint32_t start, std::uint32_t limitMs,
                        const std::function<bool()>& done) {
  for (;;) {
    if (done())
      return Looked::kDone;
    if (clock.Cancelled())
      return Looked::kCancelled;
    if (clock.Ticks() - start >= limitMs)
      return Looked::kTimeUp;
    clock.Sleep(1);
  }
}

}  // namespace tavik
