// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "port/clock.h"

namespace tavik {

namespace {

// Gives the process one shared clock, counted in milliseconds from the steady clock, which no
// change of wall time moves.
class SteadyClock final : public Clock {
 public:
  std::uint32_t Ticks() override { return MonotonicTicks(); }
  void Sleep(std::uint32_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace

std::uint32_t MonotonicTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits, so the count wraps to 0 after 4294967295, about 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace tavik
