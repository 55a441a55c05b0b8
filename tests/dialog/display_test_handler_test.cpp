// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "protocol/layout_exchange.h"
#include "tests/support/exchange_fixture.h"

namespace tavik {
namespace {

using testing::Hex;

const Text kStart(Text("Старт тест"_cp));
const Text kStop(Text("Стоп тест"_cp));

class TestMode : public testing::ExchangeFixture {
 protected:
  bool Tick() { return harness.AwaitTimerTick(res::kTestTimer); }
  void ExpectIdle() {
    EXPECT_EQ(dlg.m_nTestState, 1);
    EXPECT_EQ(window.GetWindowText(res::kTestButton), kStart);
    EXPECT_TRUE(window.IsWindowEnabled(res::kWriteButton));
    EXPECT_TRUE(window.IsWindowEnabled(res::kReadButton));
    EXPECT_FALSE(window.IsTimerSet(res::kTestTimer));
  }
  // Pattern and counter bytes of a test frame's first group, all forty being alike.
  static Bytes Group(const Bytes& frame) {
    for (int k = 1; k < kTestGroups; ++k) {
      EXPECT_TRUE(std::equal(frame.begin() + 3, frame.begin() + 7, frame.begin() + 3 + 4 * k));
    }
    return Bytes(frame.begin() + 4, frame.begin() + 7);
  }
};

TEST_F(TestMode, FirstThreeFramesAfterStartUp) {
  std::vector<bool> timerSetWhileSending;
  line->onWrite = [&](testing::FakeLine&, const Bytes&) {
    timerSetWhileSending.push_back(window.IsTimerSet(res::kTestTimer));
  };
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  EXPECT_EQ(window.GetWindowText(res::kTestButton), kStop);
  EXPECT_FALSE(window.IsWindowEnabled(res::kWriteButton));
  EXPECT_FALSE(window.IsWindowEnabled(res::kReadButton));
  EXPECT_FALSE(harness.UserClick(res::kWriteButton));
  EXPECT_EQ(window.TimerPeriod(res::kTestTimer), 300u);
  EXPECT_TRUE(line->writes.empty());  // the first frame waits for the first tick

  const char* groups[] = {"90 00 01", "20 00 02", "B0 00 03"};
  const char* crcs[] = {"E8 27", "96 EB", "EC 68"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Tick());
    ASSERT_EQ(line->writes.size(), static_cast<std::size_t>(i + 1));
    const Bytes& frame = line->writes[i];
    ASSERT_EQ(frame.size(), 165u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 3), Hex("80 04 A0"));
    EXPECT_EQ(Group(frame), Hex(groups[i]));
    EXPECT_EQ(Bytes(frame.end() - 2, frame.end()), Hex(crcs[i]));
    EXPECT_FALSE(line->open);
    EXPECT_EQ(window.TimerPeriod(res::kTestTimer), 300u);
  }
  EXPECT_EQ(timerSetWhileSending, std::vector<bool>(3, false));
  EXPECT_EQ(line->polls, 0);  // the panel is never listened to
  EXPECT_EQ(clock.TotalSlept(), 3 * kTestPauseMs);
}

TEST_F(TestMode, CounterRunsThroughFourDecimalDigits) {
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  for (int i = 0; i < 10001; ++i)
    ASSERT_TRUE(Tick());
  ASSERT_EQ(line->writes.size(), 10001u);
  auto counter = [&](int frame) {
    return Bytes(line->writes[frame - 1].begin() + 5, line->writes[frame - 1].begin() + 7);
  };
  EXPECT_EQ(counter(100), Hex("01 00"));
  EXPECT_EQ(counter(9999), Hex("99 99"));
  EXPECT_EQ(counter(10000), Hex("00 00"));
  EXPECT_EQ(counter(10001), Hex("00 01"));
}

TEST_F(TestMode, NewStartRestartsTheCounterAndContinuesThePattern) {
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Tick());
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  ExpectIdle();
  EXPECT_FALSE(Tick());

  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  ASSERT_TRUE(Tick());
  ASSERT_EQ(line->writes.size(), 6u);
  EXPECT_EQ(Group(line->writes[5]), Hex("60 00 01"));
}

TEST_F(TestMode, TickWithoutAPortEndsTheTest) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 0));
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  std::vector<bool> timerSetWhileBoxShown;
  window.onMessageBox = [&](const MessageRecord&) {
    timerSetWhileBoxShown.push_back(window.IsTimerSet(res::kTestTimer));
  };
  ASSERT_TRUE(Tick());
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text, Text("Не выбран порт"_cp));
  EXPECT_EQ(timerSetWhileBoxShown, std::vector<bool>{false});
  ExpectIdle();
  EXPECT_TRUE(line->writes.empty());
  // The tick that sent nothing still counted.
  EXPECT_EQ(dlg.m_nTestLo, 1);
  EXPECT_EQ(dlg.m_nTestPattern, 0x90);
}

TEST_F(TestMode, PortThatCannotBeOpenedEndsTheTest) {
  ports.Refuse("/dev/ttyS0");
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  ASSERT_TRUE(Tick());
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text,
            Text("Ошибка открытия порта\nПорт занят другой программой."_cp));
  ExpectIdle();
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
}

// Choosing a port, the same one again included, stops the test wholly: no ticks, and a button
// and exchange buttons that say so.
TEST_F(TestMode, ChoosingAPortStopsTheTest) {
  for (const int port : {1, 0}) {
    SCOPED_TRACE(port == 1 ? "the same port again" : "НЕТ");
    ASSERT_TRUE(harness.UserClick(res::kTestButton));
    ASSERT_EQ(window.GetWindowText(res::kTestButton), kStop);
    ASSERT_TRUE(Tick());
    ASSERT_TRUE(harness.UserSelect(res::kPortList, port));
    EXPECT_FALSE(Tick());
    ExpectIdle();
  }
}

// A port that costs more to open than a frame (a connection made and set up) is opened at the
// test's first tick and kept until it stops; each tick still throws away what waits before its
// frame. Whatever ends the test closes it.
TEST_F(TestMode, KeepsAPortThatCostsMoreToOpenThanAFrameFromStartToStop) {
  const struct {
    const char* name;
    std::function<void()> stop;
  } stops[] = {
      {"Стоп тест", [this] { ASSERT_TRUE(harness.UserClick(res::kTestButton)); }},
      {"a port chosen", [this] { ASSERT_TRUE(harness.UserSelect(res::kPortList, 1)); }},
      {"the window closing", [this] { dlg.OnDestroy(); }},
      {"a stop signal during a tick",
       [this] {
         clock.cancelled = true;
         ASSERT_TRUE(Tick());
         clock.cancelled = false;
       }},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    *line = testing::FakeLine{};
    line->costlyToReopen = true;
    ASSERT_TRUE(harness.UserClick(res::kTestButton));
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Tick());
      EXPECT_TRUE(line->open);
    }
    EXPECT_EQ(line->writes.size(), 3u);
    EXPECT_EQ(line->opens, 1);
    EXPECT_EQ(line->discards, 3);
    stop.stop();
    EXPECT_FALSE(line->open);
    EXPECT_EQ(line->closes, 1);
    if (dlg.m_nTestState == 0)
      dlg.StopTest();  // the dialog would have ended: the next case starts afresh
    ExpectIdle();
  }
}

TEST_F(TestMode, AKeptPortThatFailedIsOpenedAnewOrEndsTheTest) {
  line->costlyToReopen = true;
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  ASSERT_TRUE(Tick());
  line->failed = true;
  line->onPoll = [](testing::FakeLine& l) { l.failed = l.polls == 1; };
  ASSERT_TRUE(Tick());
  EXPECT_EQ(line->opens, 2);
  EXPECT_EQ(line->writes.size(), 2u);
  EXPECT_TRUE(window.Messages().empty());

  // Failed again, and no longer to be opened: as at any tick whose port does not open.
  line->onPoll = [](testing::FakeLine& l) { l.failed = true; };
  ports.Refuse("/dev/ttyS0");
  ASSERT_TRUE(Tick());
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text,
            Text("Ошибка открытия порта\nПорт занят другой программой."_cp));
  EXPECT_FALSE(line->open);
  ExpectIdle();
}

TEST_F(TestMode, RefusedFieldWarnsButTheTestStarts) {
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "0"));
  window.ClearMessages();
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  EXPECT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(dlg.m_nTestState, 0);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(line->writes.size(), 1u);
}

}  // namespace
}  // namespace tavik
