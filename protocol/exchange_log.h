// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of the exchanges: each frame sent, each reply received and each event on the way
// (a port opened, a wait ended, bytes thrown away, an exchange over), one line each, in a format
// that every program shares:
//   09:30:01.123 > 80 6E 01 00 49 A9  read request
// local time with milliseconds; `>` sent, `<` received, `-` an event; the bytes in upper-case
// hex; two spaces; what they are, in the tools' English or the window's Russian
// ("запрос чтения"). Scripts read the English; the window's log is read by its user.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "port/serial_port.h"
#include "text/words.h"

namespace tavik {

// What an entry says in each language; UTF-8. The numbers, the hex and the names from outside
// are the same in both.
struct TraceText {
  std::string ru;
  std::string en;
};

// The words with the same arguments filled in, in each language.
TraceText InBoth(const Words& words, std::initializer_list<std::string_view> arguments = {});
// What `say` says in each language, for a text whose arguments have words of their own.
template <typename Say>
TraceText InEachLanguage(const Say& say) {
  return {say(Language::kRussian), say(Language::kEnglish)};
}

struct TraceEntry {
  enum class Direction : char { kSent = '>', kReceived = '<', kEvent = '-' };
  std::chrono::system_clock::time_point time;
  Direction direction = Direction::kEvent;
  Bytes bytes;
  TraceText text;          // the decoding, or the event
  bool discarded = false;  // received bytes a discard threw away before a frame: no reply
  std::string port = {};   // the port opened last when the entry was made, as it was named
};

// One line in `language`, without its line end, the time in the machine's local time zone.
std::string FormatTraceEntry(const TraceEntry& entry, Language language);

// Where an exchange's trace goes, and what a failure's message needs from it.
class ExchangeLog {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  explicit ExchangeLog(Now now = std::chrono::system_clock::now) : now_(std::move(now)) {}

  // Receives every entry as it is made; none set: entries are only counted for LastWait.
  std::function<void(const TraceEntry&)> onEntry;

  void Sent(Bytes bytes, TraceText decoding);
  void Received(Bytes bytes, TraceText decoding);
  // Bytes thrown away before a frame went out: a received line, but no reply.
  void Discarded(Bytes bytes, TraceText text);
  void Event(TraceText text);
  // The port the entries from now on are about; a traced port names itself as it opens.
  void PortOpened(std::string name) { port_ = std::move(name); }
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
  void Add(TraceEntry::Direction direction, Bytes bytes, TraceText text, bool discarded = false);

  Now now_;
  std::string port_;
  std::optional<WaitEnd> lastWait_;
  bool echoSeen_ = false;
};

}  // namespace tavik
