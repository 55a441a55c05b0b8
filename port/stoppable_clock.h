// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's clock for work that runs apart from the window, on threads of its own: the window
// stops it, and from then on every pause and wait on it ends at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "port/clock.h"

namespace tavik {

class StoppableClock final : public Clock {
 public:
  std::uint32_t Ticks() override { return MonotonicTicks(); }
  void Sleep(std::uint32_t ms) override;
  bool Cancelled() override { return stopped_.load(); }
  // From any thread; wakes every pause in progress.
  void Stop();

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable woken_;
};

}  // namespace tavik
