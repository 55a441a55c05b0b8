// SPDX-License-Identifier: GPL-3.0-or-later
// The words in which the window and tavik-cli tell how an exchange with the panel went, and the
// exchange trace's words for its events, each written once. The outcomes are written in UTF-8
// for the terminal; the window's Windows-1251 bytes are made from them at compile time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "port/serial_port.h"
#include "protocol/layout_codec.h"
#include "text/cp1251.h"
#include "text/words.h"

namespace tavik {

template <std::size_t N>
struct OutcomeText {
  std::string_view utf8;    // for the terminal
  Cp1251Literal<N> cp1251;  // for the window

  consteval OutcomeText(const char (&text)[N])  // NOLINT: implicit on purpose
      : utf8(text, N - 1), cp1251(text) {}
};

// How an exchange ended, the first line of the window's box and of tavik-cli's message.
inline constexpr OutcomeText kWriteDoneText = "Запись прошла успешно";
inline constexpr OutcomeText kNoReplyText = "Нет ответа";
inline constexpr OutcomeText kInvalidArgumentText = "Недопустимый аргумент.";
inline constexpr OutcomeText kPortOpenFailedText = "Ошибка открытия порта";

// How a wait for a reply ended: the message's second line (%1 the time in seconds, "6,0 с"; %2
// the bytes, "4095 байт"; empty where a wait's end needs no line) and the trace's event (%1 the
// time, "48 мс", "48 ms"; %2 the bytes, "4095 байт", "4095"). A port's own failure is in its own
// words (WaitEnd).
WaitWords WaitEndWords(const WaitEnd& end);
// What the line reported during a wait (WaitEnd::line), said after the wait's end: the port's
// own words (PortWords::lineReported), or a line's where it has none (%1: which, ru
// "чётности и кадра", en "parity errors and framing errors").
WaitWords LineReportedWords(const WaitEnd& end);
std::string LineReportText(const LineReport& report, Language language);
// The units frame's wait, when the panel took the names frame: ru, %1 the time.
inline constexpr std::string_view kUnitsUnansweredWords =
    "Панель приняла кадр названий, но на кадр единиц не ответила за %1.";
// A reply that is no panel's: ru, %1 the bytes ("12 байт").
inline constexpr std::string_view kNotAReplyWords = "Получено %1 — это не ответ панели.";

// The trace's events at the port: %1 its name; %2 its settings, or why it did not open.
inline constexpr Words kPortOpenedEvent = {"порт %1 открыт: %2", "open %1: %2"};
inline constexpr Words kPortNotOpenedEvent = {"порт %1 не открылся: %2", "open %1 failed: %2"};
inline constexpr Words kPortClosedEvent = {"порт %1 закрыт", "close %1"};
// Its far end refused it after it opened (SerialPort::RefusedAfterOpening): %2 why.
inline constexpr Words kPortRefusedEvent = {"порт %1 отвергнут после открытия: %2",
                                            "%1 refused after it opened: %2"};
// %1: "3 bytes".
inline constexpr Words kDiscardedEvent = {"отброшено до кадра: %1",
                                          "discarded: %1 from before the frame"};
// How long a wait took, in its event.
inline constexpr Words kWaitTimeWords = {"%1 мс", "%1 ms"};

// A reply byte for byte the frame just sent (an RS-485 adapter that echoes, say) is taken as any
// reply is, and said so: the trace's note on it (%1 what the bytes are), and the line under the
// window's success and tavik-cli's warning, each with the way to check what the panel holds.
inline constexpr Words kEchoNote = {"%1; байт в байт посланный кадр: похоже на эхо",
                                    "%1; byte for byte the frame sent: it looks like an echo"};
inline constexpr Words kEchoWords{
    "Ответ панели в точности повторил посланный кадр: похоже на эхо линии, а не на ответ панели. "
    "Проверьте, что панель хранит, командой «Запись и проверка» (Ctrl+Shift+W).",
    "the panel's answer was the frame sent, byte for byte: it looks like an echo on the line, not "
    "an answer; --verify reads the layout back"};
// A read reply whose CRC does not check is decoded all the same, and said so.
inline constexpr Words kReplyCrcWords{
    "контрольная сумма ответа не сошлась: ответ мог исказиться на линии",
    "the reply's CRC does not check: it may have been garbled on the line"};

// Why a read reply cannot be taken, for tavik-cli's message and the trace: %1 its size, "10 bytes".
Words ReadProblemWords(ReadProblem problem);

// How an exchange ended: the last line of its trace.
enum class ExchangeEnd {
  kWriteAnswered,
  kWriteNamesUnanswered,
  kWriteUnitsUnanswered,
  kWriteCancelled,
  kReadCancelled,
  kReadUnanswered,
  kReadDecoded,    // tavik-cli: the reply is a layout
  kReadNotAReply,  // the reply is no panel's
  kReadTaken,      // the window: the layout is in the window
  kCheckCancelled,
  kCheckUnanswered,
  kCheckNotAReply,
  kCheckHoldsLayout,
  kCheckDiffers,  // %1: how many differences
};
Words ExchangeEndWords(ExchangeEnd end);

}  // namespace tavik
