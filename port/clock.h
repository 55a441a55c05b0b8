// SPDX-License-Identifier: GPL-3.0-or-later
// Time as the link sees it: a millisecond tick counter, a pause, and whether the program has been
// asked to end (the window closed, a signal): then every wait and pause ends at once and nothing
// more is sent.
#pragma once

#include <cstdint>

namespace tavik {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t Ticks() = 0;  // milliseconds, wrapping at 2^32
  // Gives the processor away meanwhile; returns early once Cancelled() is true.
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual bool Cancelled() { return false; }
};

// The machine's monotonic clock.
Clock& SystemClock();

// Milliseconds of the machine's monotonic clock, wrapping at 2^32: the ticks of every clock that
// runs in real time.
std::uint32_t MonotonicTicks();

}  // namespace tavik
