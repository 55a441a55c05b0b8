// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of the exchanges: each frame sent, each reply received and each event on the way
// (a port opened, a wait ended, bytes thrown away, an exchange over), one line each, in a format
// that every program shares:
//   09:30:01.123 > 80 6E 01 00 49 A9  read request
// local time with milliseconds; `>` sent, `<` received, `-` an event; the bytes in upper-case
// hex; two spaces; what they are.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "port/serial_port.h"

namespace tavik {

struct TraceEntry {
  enum class Direction : char { kSent = '>', kReceived = '<', kEvent = '-' };
  std::chrono::system_clock::time_point time;
  Direction direction = Direction::kEvent;
  Bytes bytes;
  std::string text;  // the decoding, or the event; UTF-8
};

// One line, without its line end, the time in the machine's local time zone.
std::string FormatTraceEntry(const TraceEntry& entry);

// Where an exchange's trace goes, and what a failure's message needs from it.
class ExchangeLog {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  explicit ExchangeLog(Now now = std::chrono::system_clock::now) : now_(std::move(now)) {}

  // Receives every entry as it is made; none set: entries are only counted for LastWait.
  std::function<void(const TraceEntry&)> onEntry;

  void Sent(Bytes bytes, std::string decoding);
  void Received(Bytes bytes, std::string decoding);
  void Event(std::string text);
  // The end of a wait: an event line, and what LastWait tells.
  void WaitEnded(const WaitEnd& end);

  // How the latest wait ended; cleared with Forget when an exchange starts.
  const std::optional<WaitEnd>& LastWait() const { return lastWait_; }
  // A reply was byte for byte the frame it answered, since Forget.
  void NoteEcho() { echoSeen_ = true; }
  bool EchoSeen() const { return echoSeen_; }
  void Forget() {
    lastWait_.reset();
    echoSeen_ = false;
  }

 private:
  void Add(TraceEntry::Direction direction, Bytes bytes, std::string text);

  Now now_;
  std::optional<WaitEnd> lastWait_;
  bool echoSeen_ = false;
};

}  // namespace tavik
