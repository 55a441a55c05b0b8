// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/reception.h"

#include <algorithm>

#include "protocol/frame.h"

namespace tavik {

namespace {

constexpr std::uint32_t kPollMs = 5;
// What a poll takes at the least: its pause lasts until the tick counter has moved on by more
// than kPollMs. The limit of a wait on a port that asks for a silence is that many milliseconds
// a poll, the time the same number of empty polls takes on a serial line.
constexpr std::uint32_t kLeastPollMs = kPollMs + 1;

// More bytes waiting than any reply can hold: the device is talking without end, and the wait
// ends as no reply. A reply is one frame of at most 255 bytes, and what an earlier reply of the
// same exchange left queued adds at most one more; 1024 is four whole frames, so no reply that
// ends is cut off. It also sits well below a port's input queue (4 KiB on Linux and Windows
// alike): once that queue is full its count stops changing and the rule would take 4 KiB of
// chatter for a reply, so a talker has to be caught before. Nothing reads the queue during a
// wait, so its count only grows: every poll that neither ends the wait nor counts as empty adds
// a byte at least, and no wait lasts longer than `limit` + 1025 polls (on a port that asks for a
// silence, the wait's limit bounds the whole wait instead). At 19200 baud 1024 bytes take 0.6 s.
constexpr std::uint32_t kMostBytesWaiting = 1024;

// Returns once the tick counter has advanced by more than kPollMs since the call, sleeping
// meanwhile instead of spinning. The difference of two readings is taken modulo 2^32, so a poll
// that straddles the counter's wrap-around lasts as long as any other.
void PausePoll(Clock& clock) {
  const std::uint32_t start = clock.Ticks();
  for (std::uint32_t elapsed = 0; elapsed <= kPollMs && !clock.Cancelled();
       elapsed = clock.Ticks() - start) {
    clock.Sleep(kPollMs + 1 - elapsed);
  }
}

WaitEnd PortFailed(const SerialPort& port) {
  return {.kind = WaitEnd::Kind::kPortFailed, .failedWords = port.Wording().failedUnderWait};
}

// Reads exactly the `count` bytes counted into `rx`; false, with `rx` emptied, when the port
// failed under us.
bool ReadCounted(SerialPort& port, std::uint32_t count, Bytes& rx) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto byte = port.ReadByte();
    if (!byte) {
      rx.clear();
      return false;
    }
    rx.push_back(*byte);
  }
  return true;
}

// One wait by the rule; `end` tells how it ended.
WaitResult Collect(SerialPort& port, Clock& clock, int limit, Bytes& rx, WaitEnd& end) {
  const std::uint32_t silenceMs = port.ReplySilenceMs();
  // A port that asks for a silence: bytes that never pause for it must not hold the wait open,
  // and a reply that is one whole frame needs no silence to say it has ended.
  const bool waitsForSilence = silenceMs > 0;
  const std::uint32_t start = clock.Ticks();
  const std::uint32_t wholeWaitMs = static_cast<std::uint32_t>(limit) * kLeastPollMs;
  std::uint32_t previous = 0;   // an empty poll leaves it alone
  std::uint32_t changedAt = 0;  // ticks of the poll that saw `previous` first
  int idle = 0;                 // never reset: only empty polls count, and they add up
  for (;;) {
    PausePoll(clock);
    if (clock.Cancelled()) {
      end.kind = WaitEnd::Kind::kCancelled;
      return WaitResult::kCancelled;
    }
    const auto waiting = port.BytesWaiting();
    if (!waiting) {
      end = PortFailed(port);
      return WaitResult::kTimeout;  // the port has failed: nothing more will come
    }
    const std::uint32_t current = *waiting;
    if (current > kMostBytesWaiting) {
      end = {WaitEnd::Kind::kKeptGrowing, 0, current};
      return WaitResult::kTimeout;  // a reply that keeps growing; closing the port drops it
    }
    const bool steady = current == previous && clock.Ticks() - changedAt >= silenceMs;
    const bool wholeFrame =
        waitsForSilence && current != previous && IsWholeFrame(port.PeekInput(current));
    if (current == 0) {
      ++idle;
    } else if (steady || wholeFrame) {
      // Exactly the bytes counted; later ones stay queued for the next wait.
      if (!ReadCounted(port, current, rx)) {
        end = PortFailed(port);  // counted but unreadable: the port failed under us
        return WaitResult::kTimeout;
      }
      end = {WaitEnd::Kind::kReply, 0, current};
      return WaitResult::kReply;
    } else if (current != previous) {
      previous = current;
      changedAt = clock.Ticks();
    }
    if (idle >= limit) {
      end.kind = WaitEnd::Kind::kNoReply;
      return WaitResult::kTimeout;
    }
    if (waitsForSilence && clock.Ticks() - start >= wholeWaitMs) {
      end = {current == 0 ? WaitEnd::Kind::kNoReply : WaitEnd::Kind::kKeptGrowing, 0, current};
      return WaitResult::kTimeout;
    }
  }
}

}  // namespace

int ReplyLimitForMs(std::uint32_t ms) {
  return static_cast<int>(std::max<std::uint32_t>(1, (ms + kLeastPollMs - 1) / kLeastPollMs));
}

WaitResult WaitReply(SerialPort& port, Clock& clock, int limit, Bytes& rx) {
  rx.clear();
  const std::uint32_t start = clock.Ticks();
  WaitEnd end;
  const WaitResult result = Collect(port, clock, limit, rx, end);
  end.elapsedMs = clock.Ticks() - start;
  end.line = port.TakeLineReport();
  end.lineWords = port.Wording().lineReported;
  port.WaitEnded(end);
  return result;
}

}  // namespace tavik
