// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/exchange_log.h"

#include <time.h>

#include <cstdio>

#include "protocol/exchange_words.h"
#include "text/byte_count.h"

namespace tavik {

namespace {

// The bytes a wait saw stand bare in the English, "%2 bytes kept coming".
std::string WaitEndText(const WaitEnd& end, Language language) {
  // The template picks which arguments it uses: a reply after 48 ms reads "reply after 48 ms" and
  // leaves the byte count out, while a wait that kept growing uses both. The Russian count brings
  // its own noun, so the Russian template has none.
  return FillIn(In(WaitEndWords(end).trace, language),
                {FillIn(In(kWaitTimeWords, language), {std::to_string(end.elapsedMs)}),
                 language == Language::kRussian ? ByteCount(end.bytes, language)
                                                : std::to_string(end.bytes)});
}

std::string LineReportedText(const WaitEnd& end, Language language) {
  return FillIn(In(LineReportedWords(end).trace, language), {LineReportText(end.line, language)});
}

}  // namespace

TraceText InBoth(const Words& words, std::initializer_list<std::string_view> arguments) {
  return {FillIn(words.ru, arguments), FillIn(words.en, arguments)};
}

std::string FormatTraceEntry(const TraceEntry& entry, Language language) {
  using namespace std::chrono;
  const auto sinceEpoch = entry.time.time_since_epoch();
  const auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
  // What is left once the whole seconds are taken off: 1.123 s since the epoch leaves 123, so
  // three digits are enough.
  const auto millis = duration_cast<milliseconds>(sinceEpoch - seconds).count();
  const time_t whole = static_cast<time_t>(seconds.count());
  tm local{};
  ::localtime_r(&whole, &local);
  // HH:MM:SS.mmm takes 12 characters, and the terminator one more.
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(millis));

  std::string line = stamp;
  line += ' ';
  // The enumerators' values are the very characters shown, so the cast is the whole lookup.
  line += static_cast<char>(entry.direction);
  const std::string& text = language == Language::kRussian ? entry.text.ru : entry.text.en;
  line.reserve(line.size() + entry.bytes.size() * 3 + 2 + text.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : entry.bytes) {
    line += ' ';
    // 0x6E gives 6 from its high four bits, then E from its low four.
    line += kHex[byte >> 4];
    line += kHex[byte & 0x0F];
  }
  if (!text.empty()) {
    // An event without bytes has one space between its sign and its text; after hex, two spaces
    // mark where the bytes end.
    line += entry.bytes.empty() ? " " : "  ";
    line += text;
  }
  return line;
}

void ExchangeLog::Add(TraceEntry::Direction direction, Bytes bytes, TraceText text,
                      bool discarded) {
  // The clock is read and the entry built when a sink is set; without one the bytes and text are
  // dropped.
  if (onEntry)
    onEntry(TraceEntry{now_(), direction, std::move(bytes), std::move(text), discarded, port_});
}

void ExchangeLog::Sent(Bytes bytes, TraceText decoding) {
  Add(TraceEntry::Direction::kSent, std::move(bytes), std::move(decoding));
}

void ExchangeLog::Received(Bytes bytes, TraceText decoding) {
  Add(TraceEntry::Direction::kReceived, std::move(bytes), std::move(decoding));
}

void ExchangeLog::Discarded(Bytes bytes, TraceText text) {
  Add(TraceEntry::Direction::kReceived, std::move(bytes), std::move(text), true);
}

void ExchangeLog::Event(TraceText text) {
  Add(TraceEntry::Direction::kEvent, {}, std::move(text));
}

void ExchangeLog::WaitEnded(const WaitEnd& end) {
  // Set before the events go out, so that a sink asking LastWait while it handles them sees this
  // wait, not the one before.
  lastWait_ = end;
  Event(InEachLanguage([&end](Language language) { return WaitEndText(end, language); }));
  // Line errors get an entry of their own, after the one for the wait's end, and a wait without
  // them adds a single line.
  if (end.line.Any())
    Event(InEachLanguage([&end](Language language) { return LineReportedText(end, language); }));
}

}  // namespace tavik
