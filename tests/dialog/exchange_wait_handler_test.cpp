// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows while an exchange waits (the busy cursor), and an exchange whose clock
// is cancelled because the window is closing: it shows no box, sends nothing more and lets go of
// the port.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/layout_exchange.h"
#include "tests/support/exchange_fixture.h"

namespace tavik {
namespace {

using testing::FakeLine;
using testing::Hex;

// The three ways the window starts an exchange. Write and read run from a button; the display test
// runs from a timer tick after its button.
enum class Exchange { kWrite, kRead, kTestTick };
// How the far end behaves: it replies, it stays silent, or the port itself cannot be opened, in
// which case no wait ever starts.
enum class Panel { kAnswers, kSilent, kRefused };

const Bytes kBatteryReply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");

class ExchangeWait : public testing::ExchangeFixture {
 protected:
  // The click returns only after the exchange has ended, so tests check results right after Run
  // and must set their clock and box hooks before it.
  void Run(Exchange exchange) {
    switch (exchange) {
      case Exchange::kWrite:
        ASSERT_TRUE(harness.UserClick(res::kWriteButton));
        break;
      case Exchange::kRead:
        ASSERT_TRUE(harness.UserClick(res::kReadButton));
        break;
      case Exchange::kTestTick:
        ASSERT_TRUE(harness.UserClick(res::kTestButton));
        // The button alone only starts the timer. The exchange under test happens in the tick, so
        // the tick has to be awaited.
        ASSERT_TRUE(harness.AwaitTimerTick(res::kTestTimer));
        break;
    }
  }
  void Answer(Exchange exchange) {
    // A write needs only the acknowledgement byte, and this one reply serves both of its frames. A
    // read needs a whole layout reply.
    PanelAnswers({exchange == Exchange::kRead ? kBatteryReply : Hex("06")});
  }
};

struct CursorCase {
  const char* name;
  Exchange exchange;
  Panel panel;
  // First lines of the boxes expected, in order. An empty list means that the exchange ends
  // without a box, as an applied read does.
  std::vector<std::string> boxes;
};

class BusyCursor : public ExchangeWait, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(BusyCursor, ShowsWhileTheExchangeWaitsAndNeverOverABox) {
  const auto& c = GetParam();
  if (c.panel == Panel::kAnswers)
    Answer(c.exchange);
  if (c.panel == Panel::kRefused)
    ports.Refuse("/dev/ttyS0");
  std::vector<bool> shownWhileWaiting, shownOverBox;
  // The cursor is sampled from inside each pause, the only moment at which the waiting state can
  // be seen from a test that runs on the same thread.
  clock.onSleep = [&](std::uint32_t) { shownWhileWaiting.push_back(window.WaitCursorShown()); };
  window.onMessageBox = [&](const MessageRecord&) {
    shownOverBox.push_back(window.WaitCursorShown());
  };

  Run(c.exchange);

  std::vector<std::string> headlines;  // a box may add a second line that says why
  for (const auto& text : MessageTexts())
    headlines.push_back(text.substr(0, text.find('\n')));
  EXPECT_EQ(headlines, c.boxes);
  // Comparing whole vectors checks two things at once: one sample for each expected box, and the
  // cursor hidden in each of them.
  EXPECT_EQ(shownOverBox, std::vector<bool>(c.boxes.size(), false));
  if (c.panel != Panel::kRefused) {
    // Without a single sample the comparison below would hold for two empty vectors and prove
    // nothing. A refused port is left out because it never gets as far as waiting.
    ASSERT_FALSE(shownWhileWaiting.empty());
    EXPECT_EQ(shownWhileWaiting, std::vector<bool>(shownWhileWaiting.size(), true));
  }
  EXPECT_FALSE(window.WaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(
    WriteAndRead, BusyCursor,
    ::testing::Values(
        CursorCase{"WriteDone", Exchange::kWrite, Panel::kAnswers, {"Запись прошла успешно"}},
        CursorCase{"WriteNoReply", Exchange::kWrite, Panel::kSilent, {"Нет ответа"}},
        CursorCase{
            "WritePortRefused", Exchange::kWrite, Panel::kRefused, {"Ошибка открытия порта"}},
        CursorCase{"ReadApplied", Exchange::kRead, Panel::kAnswers, {}},
        CursorCase{"ReadNoReply", Exchange::kRead, Panel::kSilent, {"Нет ответа"}},
        CursorCase{"ReadPortRefused", Exchange::kRead, Panel::kRefused, {"Ошибка открытия порта"}}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return info.param.name; });

TEST_F(ExchangeWait, DisplayTestTicksLeaveTheCursorAlone) {
  std::vector<bool> shownWhilePausing;
  clock.onSleep = [&](std::uint32_t) { shownWhilePausing.push_back(window.WaitCursorShown()); };
  Run(Exchange::kTestTick);
  // One tick makes exactly one pause, and the cursor stays as it is during it.
  EXPECT_EQ(shownWhilePausing, std::vector<bool>{false});
}

struct CancelCase {
  const char* name;
  Exchange exchange;
  std::vector<Bytes> replies;  // empty: the panel is silent
  // Whether the window closes during this pause.
  std::function<bool(const FakeLine&, std::uint32_t ms)> closesAt;
  // Frames written in total, the one being waited on included. A larger number would mean that the
  // exchange went on after the window closed.
  std::size_t framesSent;
};

class CancelledExchange : public ExchangeWait, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledExchange, ShowsNoBoxSendsNothingMoreAndLetsGoOfThePort) {
  const auto& c = GetParam();
  if (!c.replies.empty())
    PanelAnswers(c.replies);
  int sleepsAfterCancel = 0;
  clock.onSleep = [&](std::uint32_t ms) {
    // The cancelled state is tested first, so the pause that closes the window is not counted and
    // only later ones are. The expected number of those is zero.
    if (clock.cancelled)
      ++sleepsAfterCancel;
    else if (c.closesAt(*line, ms))
      clock.cancelled = true;
  };

  Run(c.exchange);

  // Confirms that the close really came. If closesAt never matched, several of the checks below
  // could pass on an ordinary exchange.
  EXPECT_TRUE(clock.cancelled);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(line->writes.size(), c.framesSent);
  EXPECT_EQ(sleepsAfterCancel, 0);
  EXPECT_FALSE(line->open);
  // The port is closed once for each time it was opened, neither left open nor closed twice.
  EXPECT_EQ(line->closes, line->opens);
  EXPECT_FALSE(window.IsTimerSet(res::kTestTimer));  // no tick comes after
  EXPECT_FALSE(window.WaitCursorShown());
}

bool FirstPause(const FakeLine&, std::uint32_t) {
  return true;
}

// The write is cut at each of its waits: for the first reply, in the pause between the frames,
// known by its length, and after the second frame, which gets an empty reply so that the wait
// lasts.
INSTANTIATE_TEST_SUITE_P(
    EveryWait, CancelledExchange,
    ::testing::Values(
        CancelCase{"WriteNamesWait", Exchange::kWrite, {}, FirstPause, 1},
        CancelCase{"WriteUnitsPause",
                   Exchange::kWrite,
                   {Hex("06")},
                   [](const FakeLine&, std::uint32_t ms) { return ms == kUnitsPauseMs; },
                   1},
        CancelCase{"WriteUnitsWait",
                   Exchange::kWrite,
                   {Hex("06"), {}},
                   [](const FakeLine& l, std::uint32_t) { return l.writes.size() == 2; },
                   2},
        CancelCase{"ReadWait", Exchange::kRead, {}, FirstPause, 1},
        CancelCase{"TestTickPause", Exchange::kTestTick, {}, FirstPause, 1}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavik
