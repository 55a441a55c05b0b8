// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange trace: the lines a traced exchange leaves, what the bytes are said to be, and the
// words under a failure's box.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "protocol/exchange_log.h"
#include "protocol/exchange_words.h"
#include "protocol/failure_detail.h"
#include "protocol/frame.h"
#include "protocol/frame_description.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using testing::Hex;

// 2026-12-17 09:30:01.123 UTC; the tests read times in UTC.
const system_clock::time_point kMorning = system_clock::from_time_t(1797499801) + milliseconds(123);

// Sets the time zone for the length of one test, so that kMorning prints as 09:30:01 whatever zone
// the machine is in. TZ belongs to the whole process, so tests on this fixture must not run on
// parallel threads.
class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = ::getenv("TZ");
    // Copied into a string at once, because the setenv below may overwrite or free what getenv
    // returned.
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // An unset TZ and an empty one mean different things to the C library, so a zone that was not
  // there is unset again rather than set to an empty string. The last tzset makes the library read
  // the restored value.
  void TearDown() override {
    if (savedZone_)
      ::setenv("TZ", savedZone_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Holds nothing when TZ was not set before the test.
  std::optional<std::string> savedZone_;
};

using TraceFormat = InUtc;

// The last two bytes of a frame, its CRC, as the trace writes them.
std::string Hex2(const Bytes& frame) {
  // Five characters and the terminator fit in 8. The frame needs at least two bytes: 80 6E 01 00
  // 49 A9 gives "49 A9".
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", frame[frame.size() - 2], frame.back());
  return text;
}

// The CRC a frame carries, as a number in hex.
std::string CrcText(const Bytes& frame) {
  char text[8];
  // The CRC travels low byte first, so the last byte is printed first: a frame that ends in 49 A9
  // carries A949.
  std::snprintf(text, sizeof text, "%02X%02X", frame.back(), frame[frame.size() - 2]);
  return text;
}

// The entry brings its description in both languages and the formatter picks one. The second entry
// is 7 ms after the first, so .123 becomes .130 and the trailing zero has to stay. An event has no
// bytes, so its text follows the dash after a single space.
TEST_F(TraceFormat, TimeDirectionUpperCaseHexThenTwoSpacesAndTheDecodingInTheLanguageAsked) {
  const struct {
    TraceEntry entry;
    std::string ru;
    std::string en;
  } cases[] = {
      {{kMorning,
        TraceEntry::Direction::kSent,
        Hex("80 6E 01 00 a9 49"),
        {"запрос чтения", "read request"}},
       "09:30:01.123 > 80 6E 01 00 A9 49  запрос чтения",
       "09:30:01.123 > 80 6E 01 00 A9 49  read request"},
      {{kMorning + milliseconds(7),
        TraceEntry::Direction::kReceived,
        Hex("06"),
        {"1 байт", "1 byte"}},
       "09:30:01.130 < 06  1 байт",
       "09:30:01.130 < 06  1 byte"},
      {{kMorning,
        TraceEntry::Direction::kEvent,
        {},
        {"порт /dev/ttyUSB0 закрыт", "close /dev/ttyUSB0"}},
       "09:30:01.123 - порт /dev/ttyUSB0 закрыт",
       "09:30:01.123 - close /dev/ttyUSB0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTraceEntry(c.entry, Language::kRussian), c.ru);
    EXPECT_EQ(FormatTraceEntry(c.entry, Language::kEnglish), c.en);
  }
}

// A panel on a fake line: the exchange runs on the real sequences, the clock advances only by
// the waits, and the log's own clock advances a millisecond per entry.
class TracedExchange : public InUtc {
 protected:
  // Shared with the ports made by Open(), so a test can still look at what was written or
  // discarded after its port is closed and gone.
  std::shared_ptr<testing::FakeLine> line = std::make_shared<testing::FakeLine>();
  testing::FakeClock clock;
  std::vector<TraceEntry> entries;
  // The time is worked out from the number of entries kept so far, and onEntry adds the new one
  // after it is stamped: the first entry gets .123, the second .124. Clearing `entries` sets this
  // clock back; clearing `lines` does not.
  ExchangeLog log{[this] { return kMorning + milliseconds(entries.size()); }};
  std::vector<std::string> lines;  // tavik-cli's

  TracedExchange() {
    // Keeps the entry itself as well as its English line, so that a test can format the same entry
    // again in Russian.
    log.onEntry = [this](const TraceEntry& entry) {
      lines.push_back(FormatTraceEntry(entry, Language::kEnglish));
      entries.push_back(entry);
    };
  }
  // A new port on the same line at every call. The caller's scope decides when it closes, and so
  // where the close entry lands in the trace.
  std::unique_ptr<SerialPort> Open() {
    return TracePort(std::make_unique<testing::FakePort>(line), "/dev/ttyUSB0", log);
  }
};

TEST_F(TracedExchange, ReadLeavesOpenDiscardRequestReplyWaitAndClose) {
  const Bytes reply = BuildFrame(kFunctionLayoutRead, Hex("0A 00 05 00 03 00 00"));
  line->Queue(Hex("15 15"));  // the tail of something earlier
  // The reply is queued by the write, not beforehand: bytes waiting on the line when the exchange
  // starts are discarded, as the two 15s are. The lambda holds `reply` by reference, which
  // outlives the port.
  line->onWrite = [&reply](testing::FakeLine& l, const Bytes&) { l.Queue(reply); };
  {
    // The port lives in its own block, so that its close entry is in `lines` before they are
    // compared.
    auto port = Open();
    Bytes tx, rx;
    ASSERT_TRUE(RequestLayout(*port, clock, tx, rx));
    EXPECT_EQ(rx, reply) << "the trace passes every byte on";
  }
  // The reply is there at the first poll and unchanged at the second: two polls of 6 ms.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "09:30:01.123 - open /dev/ttyUSB0: 19200 baud 8E1, DTR on, RTS on",
                       "09:30:01.124 < 15 15  discarded: 2 bytes from before the frame",
                       "09:30:01.125 > 80 6E 01 00 49 A9  read request",
                       "09:30:01.126 < 80 6E 07 0A 00 05 00 03 00 00 " + Hex2(reply) +
                           "  read reply, payload 7 bytes",
                       "09:30:01.127 - reply after 12 ms",
                       "09:30:01.128 - close /dev/ttyUSB0",
                   }));
  // The stale bytes were taken off the line before the request went out, so they cannot end up at
  // the head of the reply in `rx`.
  EXPECT_EQ(line->discarded, Hex("15 15"));
}

TEST_F(TracedExchange, WriteToASilentPanelEndsAtTheNamesFrame) {
  const PanelLayout layout{
      .converter = kPellanPosition, .time = 5, .screens = 1, .lines = 3, .codes = {}};
  {
    // Nothing is queued and no onWrite is set, so the names frame gets no answer. The units frame
    // is then not sent, which leaves four lines: open, names frame, the wait's end and close.
    auto port = Open();
    Bytes tx, rx;
    EXPECT_EQ(WriteLayout(*port, clock, layout, tx, rx), WriteOutcome::kNoReplyToNames);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find(" > 80 6D "), std::string::npos);
  // The third byte of a frame is its payload length, so the expected number is read from the frame
  // that really went out.
  EXPECT_TRUE(lines[1].ends_with("  names frame, payload " + std::to_string(line->writes[0][2]) +
                                 " bytes"));
  EXPECT_EQ(lines[2], "09:30:01.125 - no reply after 6000 ms");
  // The log keeps the last wait after the port is closed, and the failure text is made from it:
  // 6000 ms reads as 6,0 с.
  ASSERT_TRUE(log.LastWait());
  EXPECT_EQ(NoReplyDetail(log.LastWait()), "Панель не ответила за 6,0 с.");
}

// What the line reported during a wait follows the wait's end in the trace, in the port's words
// (or a line's, for a port with none of its own), and closes the failure's second line; a port
// refused after it opened says so after the wait.
TEST_F(TracedExchange, WhatTheLineReportedFollowsTheWaitAndTheFailure) {
  // Words of a port other than a serial one. %1 stands for the time in failedUnderWait and for the
  // list of errors in lineReported. Static, because the cases hold pointers to it.
  static constexpr PortWords kServerWords{
      .failedUnderWait = {"Соединение оборвалось через %1.",
                          {"соединение оборвалось через %1", "the connection ended after %1"}},
      .lineNotReported = {},
      .lineReported = {"Сервер сообщил об ошибках %1: проверьте скорость и чётность линии.",
                       {"сервер сообщил об ошибках %1", "the server reported %1"}}};
  const struct {
    const PortWords* words;
    LineReport report;
    std::string event;
    std::string detail;
  } cases[] = {
      {&kServerWords,
       {.parity = true},
       "the server reported parity errors",
       "Панель не ответила за 12,0 с. Сервер сообщил об ошибках чётности: проверьте скорость и "
       "чётность линии."},
      {&kServerWords,
       {.parity = true, .framing = true, .overrun = true, .lineBreak = true},
       "the server reported parity errors, framing errors, overruns and a break",
       "Панель не ответила за 12,0 с. Сервер сообщил об ошибках чётности, кадра, переполнения и "
       "разрыва линии (break): проверьте скорость и чётность линии."},
      {&SerialPortWords(),
       {.framing = true},
       "the line reported framing errors",
       "Панель не ответила за 12,0 с. На линии были ошибки кадра: проверьте скорость и чётность "
       "линии."},
  };
  for (const auto& c : cases) {
    // Clears the lines but not `entries`, so the log's clock runs on from case to case. That is
    // why the checks below compare the ends of lines and leave the time out.
    lines.clear();
    line->wording = c.words;
    line->lineReport = c.report;
    {
      auto port = Open();
      Bytes tx, rx;
      EXPECT_FALSE(RequestLayout(*port, clock, tx, rx));
    }
    // Open, request, the wait's end, what the line reported, close.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[2].ends_with(" - no reply after 12000 ms")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(" - " + c.event)) << lines[3];
    EXPECT_EQ(NoReplyDetail(log.LastWait()), c.detail);
    // The second sentence is the same after either failure. The search finds the first ". ", the
    // one after "12,0 с", and adding 1 keeps the space, so the rest joins straight on to "ответ
    // панели.".
    EXPECT_EQ(NotAReplyDetail(3, log.LastWait()),
              "Получено 3 байта — это не ответ панели." + c.detail.substr(c.detail.find(". ") + 1));
  }

  // The last case's framing report is not reset here. Five lines, with the refusal as the fourth,
  // leave no room for a report entry beside it.
  lines.clear();
  line->refusedAfterOpening = OpenFailure{OpenCause::kBusy, "Порт занят."};
  {
    auto port = Open();
    Bytes tx, rx;
    EXPECT_FALSE(RequestLayout(*port, clock, tx, rx));
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[3].ends_with(" - /dev/ttyUSB0 refused after it opened: Порт занят."))
      << lines[3];
}

// A reply that is byte for byte the frame just sent (an RS-485 adapter's echo) is taken as any
// reply is, and the trace says it looks like an echo; a reply that only resembles it is not.
TEST_F(TracedExchange, AReplyThatIsTheFrameSentIsSaidToLookLikeAnEcho) {
  const PanelLayout layout{
      .converter = kPellanPosition, .time = 5, .screens = 1, .lines = 3, .codes = {}};
  const struct {
    const char* name;
    // Makes the reply from the frame just written, so one case serves both the names frame and the
    // units frame, which differ.
    std::function<Bytes(const Bytes& frame)> answer;
    bool echo;
  } cases[] = {
      {"an echo of each frame", [](const Bytes& frame) { return frame; }, true},
      {"an echo and an acknowledgement",
       [](const Bytes& frame) {
         // One byte longer than the frame sent, so it is no longer equal to it even though it
         // begins with the whole frame.
         Bytes both = frame;
         both.push_back(0x06);
         return both;
       },
       false},
      {"an acknowledgement", [](const Bytes&) { return Hex("06"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    // The log remembers an echo across ports. Without this, the first case's echo would still be
    // reported in the two cases after it, which expect none.
    log.Forget();
    EXPECT_FALSE(log.EchoSeen());
    line->onWrite = [&c](testing::FakeLine& l, const Bytes& frame) { l.Queue(c.answer(frame)); };
    {
      auto port = Open();
      Bytes tx, rx;
      // The write succeeds in all three cases: an echo is pointed out in the trace but does not
      // turn the exchange into a failure.
      EXPECT_EQ(WriteLayout(*port, clock, layout, tx, rx), WriteOutcome::kOk);
    }
    EXPECT_EQ(log.EchoSeen(), c.echo);
    std::vector<std::string> echoes;
    for (const std::string& entry : lines) {
      if (entry.find(" < ") != std::string::npos && entry.ends_with("it looks like an echo"))
        echoes.push_back(entry.substr(13));
    }
    if (!c.echo) {
      EXPECT_EQ(echoes, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(echoes.size(), 2u) << "the names frame's and the units frame's";
    // The second echo answers the units frame, the last one written. Its description still calls
    // it a write reply, since it is read by its function code like any other reply.
    EXPECT_EQ(echoes[1], "< " + testing::HexLine(line->writes.back()) + "  write reply, payload " +
                             std::to_string(line->writes.back()[2]) +
                             " bytes; byte for byte the frame sent: it looks like an echo");
  }
}

// The numbers of a text, in order: "ответ через 12 мс" and "reply after 12 ms" both hold 12.
std::vector<std::string> Numbers(const std::string& text) {
  // Collects runs of digits, so "19200 baud 8E1" gives 19200, 8 and 1, and "6,0" gives 6 and 0.
  // Comparing these lists between languages catches a number lost, changed or moved.
  std::vector<std::string> numbers;
  std::string number;
  // The added space ends a number that stands at the very end of the text; without it that number
  // would never be stored.
  for (const char c : text + ' ') {
    // The bytes of Cyrillic letters in UTF-8 are negative where char is signed, and isdigit is
    // undefined for such values, hence the cast.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number += c;
    } else if (!number.empty()) {
      numbers.push_back(number);
      number.clear();
    }
  }
  return numbers;
}

// The Latin words of a Russian text that are no notation both languages write alike: the port's
// name, hex numbers, "8E1", the modem lines, CRC, and the parity's letter.
std::vector<std::string> LatinWords(std::string text, const std::string& portName) {
  // The name goes first, or its own letters, such as "dev" and "ttyUSB", would count as words.
  // Each pass shortens the text, so the loop ends, but only for a name that is not empty: an empty
  // one is found forever.
  for (std::size_t at; (at = text.find(portName)) != std::string::npos;)
    text.erase(at, portName.size());
  static const std::regex kNotations("0x[0-9A-F]+|\\b\\d[NEO?]\\d\\b");
  // Replaced by a space, not by nothing, so that the text on either side does not run together
  // into a new word.
  text = std::regex_replace(text, kNotations, " ");
  static const std::set<std::string> kShared = {"DTR", "RTS", "CRC", "E"};
  std::vector<std::string> words;
  // Matches ASCII letters only, so the bytes of Cyrillic letters separate words. The iterator
  // points into `text`, which must not change while the loop runs.
  static const std::regex kLatin("[A-Za-z]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLatin);
       it != std::sregex_iterator(); ++it) {
    if (!kShared.contains(it->str()))
      words.push_back(it->str());
  }
  return words;
}

// The window's log and tavik-cli's trace are the same entries: each line in Russian has the time,
// the direction and the bytes of its English line, and the same numbers, and says all in Russian.
TEST_F(TracedExchange, EachRussianLineIsItsEnglishLineInRussian) {
  const std::string kPort = "/dev/ttyUSB0";
  const Bytes request = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
  const Bytes reply = BuildFrame(kFunctionLayoutRead, Hex("0A 00 05 00 03 00 00"));
  Bytes badCrc = reply;
  // Flips the last byte, the high half of the CRC, so the frame keeps its length of 12 bytes and
  // fails on its CRC.
  badCrc.back() ^= 0xFF;
  // The result is dropped because several cases are meant to fail; what counts here is the trace.
  // The port closes when the lambda returns, so the close entry is in `entries` by then.
  const auto read = [this] {
    auto port = Open();
    Bytes tx, rx;
    RequestLayout(*port, clock, tx, rx);
  };
  const auto answer = [](Bytes bytes) {
    // Captures the bytes by value: the function returned is stored in onWrite and called after
    // `answer` has ended.
    return [bytes](testing::FakeLine& l, const Bytes&) { l.Queue(bytes); };
  };
  const struct {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> saysRu;  // lines it leaves in the window, without their time
  } cases[] = {
      {"a read answered, after bytes from before",
       [&] {
         line->Queue(Hex("15 15"));
         line->onWrite = answer(reply);
         read();
       },
       {"- порт /dev/ttyUSB0 открыт: 19200 бод 8E1, DTR вкл., RTS вкл.",
        "< 15 15  отброшено до кадра: 2 байта", "> 80 6E 01 00 49 A9  запрос чтения",
        "< " + testing::HexLine(reply) + "  ответ на чтение, данные 7 байт", "- ответ через 12 мс",
        "- порт /dev/ttyUSB0 закрыт"}},
      {"a write to a silent panel",
       [&] {
         auto port = Open();
         Bytes tx, rx;
         const PanelLayout layout{
             .converter = kPellanPosition, .time = 5, .screens = 1, .lines = 3, .codes = {}};
         const WriteOutcome outcome = WriteLayout(*port, clock, layout, tx, rx);
         // The end of the exchange is logged here by the caller, while the port is still open, so
         // this line comes before the close.
         log.Event(InBoth(ExchangeEndWords(WriteExchangeEnd(outcome))));
       },
       {"- нет ответа за 6000 мс", "- запись завершена: нет ответа на кадр названий"}},
      {"a reply that is no frame",
       [&] {
         line->onWrite = answer(badCrc);
         read();
       },
       {"< " + testing::HexLine(badCrc) + "  12 байт — неверный кадр: CRC 0x" + CrcText(badCrc) +
        ", а не 0x" + CrcText(reply)}},
      {"an echo",
       [&] {
         // The request sent back unchanged is itself a well-formed frame, so it is described as a
         // read reply with 1 byte of data before the echo is mentioned.
         line->onWrite = answer(request);
         read();
       },
       {"< 80 6E 01 00 49 A9  ответ на чтение, данные 1 байт; байт в байт посланный кадр: похоже "
        "на эхо"}},
      {"a pseudo-terminal's line",
       [&] {
         line->settings = LineSettings{.parity = 'N', .dtr = false, .rts = false};
         // The port returned is not kept, so it closes at once and the case leaves no exchange
         // between open and close.
         Open();
       },
       {"- порт /dev/ttyUSB0 открыт: 19200 бод 8N1, DTR выкл., RTS выкл. (порт не принял: "
        "чётность E, DTR вкл., RTS вкл.)"}},
      {"a line that reported errors",
       [&] {
         line->lineReport = {.parity = true, .framing = true};
         read();
       },
       {"- нет ответа за 12000 мс", "- линия сообщила об ошибках чётности и кадра"}},
      {"a port that failed",
       [&] {
         // The line fails during the write, so the wait finds the failure at its first poll, 6 ms
         // in, instead of running to its limit.
         line->onWrite = [](testing::FakeLine& l, const Bytes&) { l.failed = true; };
         read();
       },
       {"- порт отказал через 6 мс"}},
      {"a port refused after it opened",
       [&] {
         line->refusedAfterOpening = OpenFailure{OpenCause::kBusy, "Порт занят."};
         read();
       },
       {"- порт /dev/ttyUSB0 отвергнут после открытия: Порт занят."}},
      {"a port that did not open",
       [&] {
         // No port is registered in `none`, so opening kPort fails as a device that is not there,
         // and the expected words are taken from that cause.
         testing::FakePorts none;
         OpenFailure failure;
         OpenTracedPort(none, kPort, log, failure);
       },
       {"- порт /dev/ttyUSB0 не открылся: " + SerialFailure(SerialCause::kNotPresent).words}},
      {"every exchange's end",
       [&] {
         for (const ExchangeEnd end :
              {ExchangeEnd::kWriteAnswered, ExchangeEnd::kWriteNamesUnanswered,
               ExchangeEnd::kWriteUnitsUnanswered, ExchangeEnd::kWriteCancelled,
               ExchangeEnd::kReadCancelled, ExchangeEnd::kReadUnanswered, ExchangeEnd::kReadDecoded,
               ExchangeEnd::kReadNotAReply, ExchangeEnd::kReadTaken, ExchangeEnd::kCheckCancelled,
               ExchangeEnd::kCheckUnanswered, ExchangeEnd::kCheckNotAReply,
               ExchangeEnd::kCheckHoldsLayout, ExchangeEnd::kCheckDiffers})
           log.Event(InBoth(ExchangeEndWords(end), {"3"}));
       },
       {"- чтение завершено: макет загружен в окно",
        "- проверка завершена: макет в панели отличается от записанного, различий: 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *line = testing::FakeLine{};
    // Also sets the log's clock back to .123, since it counts these entries. The line above
    // replaces the fake line's contents in place, so the shared pointer stays the same and no
    // settings, report or failure carry over from the case before.
    entries.clear();
    c.run();
    std::vector<std::string> untimed;
    for (const TraceEntry& entry : entries) {
      const std::string ru = FormatTraceEntry(entry, Language::kRussian);
      const std::string en = FormatTraceEntry(entry, Language::kEnglish);
      SCOPED_TRACE(en);
      // Checked before ends_with, which is true of an empty text and would let a missing
      // translation through.
      ASSERT_FALSE(entry.text.ru.empty());
      ASSERT_FALSE(entry.text.en.empty());
      EXPECT_NE(entry.text.ru, entry.text.en);
      ASSERT_TRUE(ru.ends_with(entry.text.ru));
      ASSERT_TRUE(en.ends_with(entry.text.en));
      // With the description cut off, what is left is the time, the direction and the bytes, which
      // must not depend on the language.
      EXPECT_EQ(ru.substr(0, ru.size() - entry.text.ru.size()),
                en.substr(0, en.size() - entry.text.en.size()))
          << "the time, the direction and the bytes";
      EXPECT_EQ(Numbers(entry.text.ru), Numbers(entry.text.en));
      EXPECT_EQ(LatinWords(entry.text.ru, kPort), std::vector<std::string>{}) << ru;
      // The offset counts bytes, which is right here because the time in front is plain ASCII.
      untimed.push_back(ru.substr(13));
    }
    std::string all;
    for (const std::string& ruLine : untimed)
      all += ruLine + '\n';
    // Looks for each expected line anywhere among those left, so neither their order nor further
    // lines matter. The checks in the loop above still cover all entries.
    for (const std::string& said : c.saysRu) {
      EXPECT_NE(std::find(untimed.begin(), untimed.end(), said), untimed.end())
          << said << "\nnot among:\n"
          << all;
    }
  }
}

// What a description says, in the window's Russian and the tools' English.
struct Described {
  std::string ru;
  std::string en;
};

// Goes from the particular to the general. A layout write whose payload starts with 03 is neither
// names nor units and gets the general name, an unknown function is given by its number, and three
// bytes that cannot be a frame are only counted. The counts also try the Russian forms: 1 байт, 2
// байта, 7 байт.
TEST(FrameDescription, SaysWhatEachFrameSentIs) {
  const PanelLayout layout{
      .converter = kPellanPosition, .time = 5, .screens = 1, .lines = 3, .codes = {}};
  const struct {
    Bytes frame;
    Described said;
  } cases[] = {
      {BuildFrame(kFunctionLayoutRead, Hex("00")), {"запрос чтения", "read request"}},
      {BuildFrame(kFunctionLayoutWrite, NamesPayload(layout)),
       {"кадр названий, данные 23 байта", "names frame, payload 23 bytes"}},
      {BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout)),
       {"кадр единиц, данные 7 байт", "units frame, payload 7 bytes"}},
      {BuildFrame(kFunctionLayoutWrite, Hex("03 01")),
       {"кадр записи макета, данные 2 байта", "layout write frame, payload 2 bytes"}},
      {BuildFrame(kFunctionDisplayTest, TestPayload(0x90, {0, 1})),
       {"кадр теста индикации, данные 160 байт", "display-test frame, payload 160 bytes"}},
      {BuildFrame(0x05, Hex("01")),
       {"кадр функции 0x05, данные 1 байт", "frame of function 0x05, payload 1 byte"}},
      {Hex("80 6E 01"), {"кадр, 3 байта", "frame, 3 bytes"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeSentFrame(c.frame, Language::kRussian), c.said.ru);
    EXPECT_EQ(DescribeSentFrame(c.frame, Language::kEnglish), c.said.en);
  }
}

TEST(FrameDescription, SaysWhetherAReplyIsAWellFormedFrameAndIfNotWhy) {
  const Bytes reply = BuildFrame(kFunctionLayoutRead, Hex("0A 00 05 00 03 00 00"));
  Bytes badCrc = reply;
  badCrc.back() ^= 0xFF;
  Bytes badAddress = reply;
  // The CRC is not worked out again for the new address, yet the reason expected is the address:
  // it is reported ahead of the CRC.
  badAddress[0] = 0x81;
  // First the CRC the damaged frame carries, then the one it should have, in the order the
  // description gives them.
  const std::string crcs[] = {"0x" + CrcText(badCrc), "0x" + CrcText(reply)};
  const struct {
    Bytes bytes;
    Described said;
  } cases[] = {
      {reply, {"ответ на чтение, данные 7 байт", "read reply, payload 7 bytes"}},
      {BuildFrame(kFunctionLayoutWrite, Hex("06")),
       {"ответ на запись, данные 1 байт", "write reply, payload 1 byte"}},
      {BuildFrame(0x10, {}),
       {"ответ функции 0x10, данные 0 байт", "reply of function 0x10, payload 0 bytes"}},
      {Hex("06"),
       {"1 байт — неверный кадр: слишком короткий",
        "1 byte, not a well-formed frame: too short for a frame"}},
      {badAddress,
       {"12 байт — неверный кадр: адрес 0x81, а не 0x80",
        "12 bytes, not a well-formed frame: address 0x81, not 0x80"}},
      {Bytes(reply.begin(), reply.end() - 1),
       {"11 байт — неверный кадр: байт длины объявляет 12 байт",
        "11 bytes, not a well-formed frame: its length byte announces 12 bytes"}},
      {badCrc,
       {"12 байт — неверный кадр: CRC " + crcs[0] + ", а не " + crcs[1],
        "12 bytes, not a well-formed frame: CRC " + crcs[0] + ", not " + crcs[1]}},
  };
  for (const auto& c : cases) {
    // The reply cut by its last byte has 11 bytes, while its length byte, 07, announces 7 and the
    // 5 around them: address, function, length and two of CRC, 12 in all.
    EXPECT_EQ(DescribeReply(c.bytes, Language::kRussian), c.said.ru);
    EXPECT_EQ(DescribeReply(c.bytes, Language::kEnglish), c.said.en);
  }
}

// The default settings are the ones asked for, so an empty LineSettings leaves no list of
// refusals. Otherwise the text gives first what the port accepted, then just the settings that
// differ, with the values asked for: at 9600 baud 7E2 the parity is as asked and is not listed.
TEST(FrameDescription, NamesTheSettingsAPortRefused) {
  const struct {
    LineSettings accepted;
    Described said;
  } cases[] = {
      {{}, {"19200 бод 8E1, DTR вкл., RTS вкл.", "19200 baud 8E1, DTR on, RTS on"}},
      // A pseudo-terminal: no parity, no modem lines.
      {{.parity = 'N', .dtr = false, .rts = false},
       {"19200 бод 8N1, DTR выкл., RTS выкл. (порт не принял: чётность E, DTR вкл., RTS вкл.)",
        "19200 baud 8N1, DTR off, RTS off (refused: even parity, DTR on, RTS on)"}},
      {{.baud = 9600, .dataBits = 7, .stopBits = 2},
       {"9600 бод 7E2, DTR вкл., RTS вкл. (порт не принял: 19200 бод, 8 бит данных, 1 стоповый "
        "бит)",
        "9600 baud 7E2, DTR on, RTS on (refused: 19200 baud, 8 data bits, 1 stop bit)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeSettings(c.accepted, Language::kRussian), c.said.ru);
    EXPECT_EQ(DescribeSettings(c.accepted, Language::kEnglish), c.said.en);
  }
}

// Each wait is its kind, its length in milliseconds and the bytes received. Times are rounded to
// tenths of a second, halves up: 12049 gives 12,0, 6050 gives 6,1 and 640 gives 0,6. A wait that
// was cancelled, or none at all, gives an empty text.
TEST(FailureDetail, SaysWhatTheLastWaitSaw) {
  using Kind = WaitEnd::Kind;
  const struct {
    WaitEnd wait;
    UnansweredFrame frame;
    std::string detail;
  } cases[] = {
      {{Kind::kNoReply, 6000, 0}, UnansweredFrame::kNamesOrRead, "Панель не ответила за 6,0 с."},
      {{Kind::kNoReply, 12049, 0}, UnansweredFrame::kNamesOrRead, "Панель не ответила за 12,0 с."},
      {{Kind::kNoReply, 6050, 0},
       UnansweredFrame::kUnits,
       "Панель приняла кадр названий, но на кадр единиц не ответила за 6,1 с."},
      {{Kind::kKeptGrowing, 640, 1031},
       UnansweredFrame::kNamesOrRead,
       "За 0,6 с получено 1031 байт без паузы — это не ответ панели: на линии говорит другое "
       "устройство или помеха."},
      {{Kind::kPortFailed, 1200, 0, SerialPortWords().failedUnderWait},
       UnansweredFrame::kNamesOrRead,
       "Порт отказал через 1,2 с ожидания: проверьте, подключён ли преобразователь."},
      {{Kind::kCancelled, 10, 0}, UnansweredFrame::kNamesOrRead, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoReplyDetail(c.wait, c.frame), c.detail);
  EXPECT_EQ(NoReplyDetail(std::nullopt), "");
  // Russian counts 12 as "байт" but 22 as "байта": the numbers from 11 to 14 do not follow their
  // last digit.
  EXPECT_EQ(NotAReplyDetail(12), "Получено 12 байт — это не ответ панели.");
  EXPECT_EQ(NotAReplyDetail(22), "Получено 22 байта — это не ответ панели.");
}

}  // namespace
}  // namespace tavik
