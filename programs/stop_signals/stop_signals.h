// SPDX-License-Identifier: GPL-3.0-or-later
// Ending a tool in order on SIGINT, SIGTERM or SIGHUP. The handler only records the signal and
// wakes whoever waits; the program then unwinds as on any other end, so that destructors close
// the port (which restores its line settings and releases its lock), and at last ends by the
// same signal, so that its parent sees what ended it (a shell shows 130, 143, 129).
#pragma once

#include <chrono>
#include <cstdint>

#include "port/clock.h"

namespace tavik {

class StopSignals {
 public:
  // Catches the three signals, without SA_RESTART: a blocking read, open or poll returns EINTR.
  static void Install();
  // The signal that asked the program to end, or 0.
  static int Received();
  // Waits up to `wait`; returns early, false, once a signal has come (or had come before).
  static bool SleepFor(std::chrono::milliseconds wait);
  // A descriptor that becomes readable once a signal has come, for poll().
  static int WakeDescriptor();
  // Ends the process by the signal received, its default action restored. Only after the
  // program has closed what it holds.
  [[noreturn]] static void EndByReceivedSignal();
};

// The machine's monotonic clock whose pauses end, and whose exchanges are cancelled, once a stop
// signal has come; but not on a thread that holds a StopHeld.
class SignalClock final : public Clock {
 public:
  std::uint32_t Ticks() override;
  void Sleep(std::uint32_t ms) override;
  bool Cancelled() override;
};

// While one lives, a SignalClock on this thread takes no notice of a stop signal: its pauses run
// their length and nothing is cancelled, so that what must not be cut in two (a layout's names
// frame and its units frame) runs to its end. The signal is kept, and acted on afterwards.
class StopHeld {
 public:
  StopHeld();
  ~StopHeld();
  StopHeld(const StopHeld&) = delete;
  StopHeld& operator=(const StopHeld&) = delete;
};

}  // namespace tavik
