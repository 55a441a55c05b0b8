// SPDX-License-Identifier: GPL-3.0-or-later
#include "port/stoppable_clock.h"

#include <chrono>

namespace tavik {

// Pauses a thread until its time runs out or the clock is stopped, which nothing here undoes.
void StoppableClock::Sleep(std::uint32_t ms) {
  std::unique_lock lock(mutex_);
  woken_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_.load(); });
}

void StoppableClock::Stop() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, or the change could fall between a sleeper's check and its wait and the
    // notification be missed.
    stopped_ = true;
  }
  woken_.notify_all();
}

}  // namespace tavik
