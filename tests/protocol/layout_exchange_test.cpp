// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/layout_exchange.h"

#include <gtest/gtest.h>

#include "protocol/frame.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using testing::FakeClock;
using testing::FakeLine;
using testing::FakePort;
using testing::Hex;

PanelLayout PellanLayout() {
  PanelLayout layout{.converter = PositionOfModel("Pellan"), .time = 5, .screens = 1, .lines = 3};
  layout.codes[0] = {0, 1, 2};
  return layout;
}

class Sequences : public ::testing::Test {
 protected:
  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
  FakePort port{line};
  FakeClock clock;
  Bytes tx, rx;

  // The panel answers the first `answers` frames with one byte each.
  void PanelAnswers(int answers) {
    line->onWrite = [answers](FakeLine& l, const Bytes&) {
      if (static_cast<int>(l.writes.size()) <= answers)
        l.Queue({0x06});
    };
  }
};

TEST_F(Sequences, WriteSendsNamesThenUnitsAfterThePause) {
  std::uint32_t sleptBeforeUnits = 0;
  line->onWrite = [&](FakeLine& l, const Bytes&) {
    if (l.writes.size() == 2)
      sleptBeforeUnits = static_cast<std::uint32_t>(clock.TotalSlept());
    l.Queue({0x06});
  };
  const auto namesSlept = clock.TotalSlept();
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kOk);
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->writes[0], BuildFrame(kFunctionLayoutWrite, NamesPayload(PellanLayout())));
  EXPECT_EQ(line->writes[1], Hex("80 6D 08 02 01 41 01 56 02 41 68 78 9C"));
  EXPECT_EQ(tx, line->writes[1]);
  EXPECT_EQ(rx, Hex("06"));
  // Two polls for the first reply, then the 200 ms pause before the units frame.
  EXPECT_GE(sleptBeforeUnits - namesSlept, kUnitsPauseMs);
}

TEST_F(Sequences, WriteStopsWhenTheNamesFrameGoesUnanswered) {
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kNoReplyToNames);
  EXPECT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->polls, kWriteReplyLimit);
  EXPECT_TRUE(rx.empty());
}

TEST_F(Sequences, WriteReportsAnUnansweredUnitsFrame) {
  PanelAnswers(1);
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kNoReplyToUnits);
  EXPECT_EQ(line->writes.size(), 2u);
  EXPECT_TRUE(rx.empty());
}

TEST_F(Sequences, ReadSendsTheRequestAndCollectsTheReply) {
  const Bytes reply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");
  line->onWrite = [&](FakeLine& l, const Bytes&) { l.Queue(reply); };
  EXPECT_TRUE(RequestLayout(port, clock, tx, rx));
  ASSERT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->writes[0], Hex("80 6E 01 00 49 A9"));
  EXPECT_EQ(rx, reply);
}

TEST_F(Sequences, ReadGivesUpAfterItsLimit) {
  EXPECT_FALSE(RequestLayout(port, clock, tx, rx));
  EXPECT_EQ(line->polls, kReadReplyLimit);
  EXPECT_TRUE(rx.empty());
}

TEST_F(Sequences, TestFrameIsSentWithoutWaitingForAReply) {
  SendTestFrame(port, clock, 0x90, TestCounter{0, 1}, tx);
  ASSERT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->writes[0].size(), 165u);
  EXPECT_EQ(Bytes(line->writes[0].end() - 2, line->writes[0].end()), Hex("E8 27"));
  EXPECT_EQ(line->polls, 0);
  EXPECT_EQ(clock.TotalSlept(), kTestPauseMs);
}

// Bytes that were waiting before a frame went out are no reply to it: thrown away before the
// frame is sent, they can neither pass for the panel's acceptance nor spoil the reply that follows.
TEST_F(Sequences, AReplyInPartsAcceptsTheNamesFrameOnlyAndTheUnitsFrameGoesUnanswered) {
  // The names frame's acknowledgement comes in two parts: the first is taken as the reply, the
  // second arrives later and would have passed for the units frame's.
  line->onWrite = [](FakeLine& l, const Bytes&) {
    if (l.writes.size() == 1)
      l.Queue({0x80, 0x6D, 0x01});
  };
  clock.onSleep = [&](std::uint32_t ms) {
    if (ms == kUnitsPauseMs)
      line->Queue({0x00, 0x2F, 0x50});
  };
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kNoReplyToUnits);
  EXPECT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->discarded, Hex("00 2F 50"));
  EXPECT_TRUE(rx.empty());
}

TEST_F(Sequences, EveryFrameIsSentOnAnEmptyQueue) {
  const Bytes reply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");
  line->Queue(Hex("80 6D 01 00 2F 50"));  // a late acknowledgement of an earlier write
  line->onWrite = [&](FakeLine& l, const Bytes&) {
    EXPECT_TRUE(l.input.empty()) << "frame " << l.writes.size() << " sent with bytes waiting";
    l.Queue(reply);
  };
  EXPECT_TRUE(RequestLayout(port, clock, tx, rx));
  EXPECT_EQ(rx, reply);
  line->Queue({0x55});  // a stray byte on the line
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kOk);
  line->Queue({0x55});
  SendTestFrame(port, clock, 0x90, TestCounter{0, 1}, tx);
  EXPECT_EQ(line->writes.size(), 4u);
  EXPECT_EQ(line->discards, 4);
}

// The program is asked to end at one point of a write; the write ends there with nothing more sent.
struct CancelPoint {
  const char* name;
  std::size_t framesSentWhenCancelled;  // the cancel comes during the wait after this frame
  bool duringPause;                     // during the pause before the units frame instead
};

class CancelledWrite : public Sequences, public ::testing::WithParamInterface<CancelPoint> {};

TEST_P(CancelledWrite, EndsWhereItStandsAndSendsNothingMore) {
  const auto point = GetParam();
  line->onWrite = [](FakeLine& l, const Bytes&) { l.Queue({0x06}); };
  line->onPoll = [&](FakeLine& l) {
    if (!point.duringPause && l.writes.size() == point.framesSentWhenCancelled)
      clock.cancelled = true;
  };
  clock.onSleep = [&](std::uint32_t ms) {
    if (point.duringPause && ms == kUnitsPauseMs)
      clock.cancelled = true;
  };
  EXPECT_EQ(WriteLayout(port, clock, PellanLayout(), tx, rx), WriteOutcome::kCancelled);
  EXPECT_EQ(line->writes.size(), point.duringPause ? 1u : point.framesSentWhenCancelled);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CancelledWrite,
                         ::testing::Values(CancelPoint{"NamesWait", 1, false},
                                           CancelPoint{"UnitsPause", 1, true},
                                           CancelPoint{"UnitsWait", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, CancelledReadEndsAtTheNextPoll) {
  line->onPoll = [&](FakeLine& l) {
    if (l.polls == 3)
      clock.cancelled = true;
  };
  EXPECT_FALSE(RequestLayout(port, clock, tx, rx));
  EXPECT_TRUE(clock.Cancelled());
  EXPECT_EQ(line->polls, 3);
}

}  // namespace
}  // namespace tavik
