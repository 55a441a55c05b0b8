/*
 * Polls the port until two successive non-empty polls see the same byte count, then reads that
 * many bytes into rx. Counts of 4, 8, 8 end the wait with 8 bytes.
 */
#include "link/reception.h"

namespace tavik {

namespace {

constexpr std::uint32_t kPollMs = 5;

// Returns once the tick counter has advanced by more than kPollMs, sleeping meanwhile.
void PausePoll(Clock& clock) {
  const std::uint32_t start = clock.Ticks();
  // Unsigned subtraction keeps elapsed right across a wrap of the counter, and a sleep that ends
  // early is followed by another.
  for (std::uint32_t elapsed = 0; elapsed <= kPollMs; elapsed = clock.Ticks() - start) {
    clock.Sleep(kPollMs + 1 - elapsed);
  }
}

}  // namespace

WaitResult WaitForReply(SerialPort& port, Clock& clock, int limit, Bytes& rx) {
  rx.clear();
  std::uint32_t previous = 0;
  int idle = 0;
  for (;;) {
    PausePoll(clock);
    const auto waiting = port.BytesWaiting();
    if (!waiting) return WaitResult::kTimeout;
    const std::uint32_t current = *waiting;
    if (current == 0) {
      // Empty polls add up over the whole wait; arriving bytes do not reset the count.
      ++idle;
    } else if (current == previous) {
      for (std::uint32_t i = 0; i < current; ++i) {
        const auto byte = port.ReadByte();
        if (!byte) break;
        rx.push_back(*byte);
      }
      return WaitResult::kReply;
    } else {
      previous = current;
    }
    if (idle >= limit) return WaitResult::kTimeout;
  }
}

}  // namespace tavik
