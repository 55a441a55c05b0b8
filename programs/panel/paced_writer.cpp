// SPDX-License-Identifier: GPL-3.0-or-later
// The writes of the panel's answers, each byte due when the line would have carried the ones
// before it.
#include "programs/panel/paced_writer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "programs/stop_signals/stop_signals.h"

namespace tavik::panel {

void Send(int fd, const Bytes& bytes, bool lineRate) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::size_t sent = 0;
  while (sent < bytes.size() && StopSignals::Received() == 0) {
    std::size_t chunk = bytes.size() - sent;
    if (lineRate) {
      chunk = 1;
      const auto due =
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(kSecondsPerByte * static_cast<double>(sent)));
      std::this_thread::sleep_until(due);
    }
    const ssize_t n = ::write(fd, bytes.data() + sent, chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      std::printf("   (answer lost: %s)\n", std::strerror(errno));
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace tavik::panel
