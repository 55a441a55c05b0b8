// SPDX-License-Identifier: GPL-3.0-or-later
// Time as the link sees it: a millisecond tick counter and a pause.
#pragma once

#include <cstdint>

namespace tavik {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t Ticks() = 0;         // milliseconds, wrapping at 2^32
  virtual void Sleep(std::uint32_t ms) = 0;  // gives the processor away meanwhile
};

// The machine's monotonic clock.
Clock& SystemClock();

}  // namespace tavik
