// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/reception.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/frame.h"
#include "tests/support/clock_contract.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

using testing::FakeClock;
using testing::FakeLine;
using testing::FakePort;

// A line whose input queue holds, at the n-th poll, the n-th scripted count (0 once the script
// has run out). Bytes are numbered in order of arrival so that what is read can be checked.
struct ScriptedLine {
  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
  FakePort port{line};
  std::uint8_t nextByte = 0;

  explicit ScriptedLine(std::vector<std::uint32_t> counts) {
    line->onPoll = [this, counts](FakeLine& l) {
      const auto n = static_cast<std::size_t>(l.polls);
      const std::uint32_t want = n <= counts.size() ? counts[n - 1] : 0;
      if (want < l.input.size())
        l.input.clear();
      while (l.input.size() < want)
        l.input.push_back(nextByte++);
    };
  }
};

std::vector<std::uint32_t> EmptyThen(int empty, std::vector<std::uint32_t> tail) {
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(empty), 0);
  counts.insert(counts.end(), tail.begin(), tail.end());
  return counts;
}

// A talker that never stops: `step` more bytes at each poll, `polls` polls long.
std::vector<std::uint32_t> Growing(std::uint32_t step, int polls) {
  std::vector<std::uint32_t> counts;
  for (int n = 1; n <= polls; ++n)
    counts.push_back(step * static_cast<std::uint32_t>(n));
  return counts;
}

struct WaitCase {
  const char* name;
  std::vector<std::uint32_t> counts;
  int limit;
  WaitResult result;
  int polls;          // polls made when the wait ends
  std::size_t bytes;  // bytes in rx
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitForReplyCases : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitForReplyCases, FollowsThePollRule) {
  const WaitCase& c = GetParam();
  ScriptedLine scripted(c.counts);
  FakeClock clock;
  Bytes rx{0xEE};  // stale content must go

  EXPECT_EQ(WaitReply(scripted.port, clock, c.limit, rx), c.result);
  EXPECT_EQ(scripted.line->polls, c.polls);
  ASSERT_EQ(rx.size(), c.bytes);
  for (std::size_t i = 1; i < rx.size(); ++i)
    EXPECT_EQ(rx[i], static_cast<std::uint8_t>(rx[i - 1] + 1)) << "bytes in order of arrival";
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WaitForReplyCases,
    ::testing::Values(
        WaitCase{"GrowingThenSteady", {0, 0, 3, 7, 7}, 1000, WaitResult::kReply, 5, 7},
        WaitCase{"EmptyPollKeepsPreviousCount", {4, 0, 4}, 1000, WaitResult::kReply, 3, 4},
        WaitCase{"SteadyJustBeforeTheLimit", EmptyThen(999, {5, 5}), 1000, WaitResult::kReply, 1001,
                 5},
        WaitCase{"EmptyPollReachesTheLimit", EmptyThen(999, {5, 6, 0}), 1000, WaitResult::kTimeout,
                 1002, 0},
        WaitCase{"NothingEverArrives", {}, 1000, WaitResult::kTimeout, 1000, 0},
        WaitCase{"ReadLimit", {}, 2000, WaitResult::kTimeout, 2000, 0},
        WaitCase{"ArrivingBytesDoNotResetIdle", EmptyThen(500, {1, 2, 3, 4}), 1000,
                 WaitResult::kTimeout, 1004, 0},
        // A reply that keeps growing ends once more bytes wait than any reply holds; up to
        // then the rule stands, and a steady count at the bound is still a reply.
        WaitCase{"LargestFrameGrowingThenSteady",
                 {100, 200, 255, 255},
                 1000,
                 WaitResult::kReply,
                 4,
                 255},
        WaitCase{"SteadyAtTheBound", {600, 1024, 1024}, 1000, WaitResult::kReply, 3, 1024},
        WaitCase{"PastTheBoundAtOnce", {4095, 4095}, 1000, WaitResult::kTimeout, 1, 0},
        WaitCase{"GrowingAtTheLinesPace", Growing(9, 5000), 1000, WaitResult::kTimeout, 114, 0},
        WaitCase{"GrowingByOneBytePerPollAfterIdlePolls", EmptyThen(999, Growing(1, 5000)), 1000,
                 WaitResult::kTimeout, 999 + 1025, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A network port: segments of one reply arrive with gaps the line never has, so the count must
// stay unchanged for the port's silence, not only from one poll to the next. Every poll here is
// 6 ticks after the one before.
struct SilenceCase {
  const char* name;
  std::uint32_t silenceMs;
  std::vector<std::uint32_t> counts;
  WaitResult result;
  int polls;
  std::size_t bytes;
};

void PrintTo(const SilenceCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitForSilenceCases : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(WaitForSilenceCases, EndsAReplyAfterThePortsSilence) {
  const SilenceCase& c = GetParam();
  ScriptedLine scripted(c.counts);
  scripted.line->replySilenceMs = c.silenceMs;
  FakeClock clock;
  Bytes rx;

  EXPECT_EQ(WaitReply(scripted.port, clock, 1000, rx), c.result);
  EXPECT_EQ(scripted.line->polls, c.polls);
  EXPECT_EQ(rx.size(), c.bytes);
}

std::vector<std::uint32_t> Repeat(std::uint32_t count, int polls, std::vector<std::uint32_t> tail) {
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(polls), count);
  counts.insert(counts.end(), tail.begin(), tail.end());
  return counts;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WaitForSilenceCases,
    ::testing::Values(
        // Seen first at poll 1 (tick 6): unchanged 48 ticks later is not yet 50, 54 is.
        SilenceCase{"SteadyForTheSilence", 50, Repeat(7, 20, {}), WaitResult::kReply, 10, 7},
        // A gap of 42 ticks inside the reply: the line's rule would have taken the first 3 bytes.
        SilenceCase{"GapShorterThanTheSilence", 50, Repeat(3, 8, Repeat(9, 20, {})),
                    WaitResult::kReply, 18, 9},
        SilenceCase{"EmptyPollsKeepTheCount",
                    50,
                    {5, 0, 0, 0, 0, 0, 0, 0, 0, 5},
                    WaitResult::kReply,
                    10,
                    5},
        SilenceCase{"ShortSilence", 1, {4, 4}, WaitResult::kReply, 2, 4},
        SilenceCase{"ALineEndsAtTheSecondEqualPoll", 0, {3, 3, 9, 9}, WaitResult::kReply, 2, 3},
        SilenceCase{"TalkerStillCaught", 50, Growing(9, 5000), WaitResult::kTimeout, 114, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A port that asks for a silence takes a reply as soon as what waits is one whole frame whose CRC
// checks; anything else still waits for the silence. A serial line keeps its own rule. The
// bytes arrive at the polls given, every poll 6 ticks after the one before.
struct FrameCase {
  const char* name;
  std::uint32_t silenceMs;
  std::vector<std::pair<int, Bytes>> arrivals;  // at poll n, these bytes
  int polls;
  std::size_t bytes;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

const Bytes kWriteReply = BuildFrame(kFunctionLayoutWrite, Bytes{0x01});

Bytes Cut(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes WithBadCrc(Bytes frame) {
  frame.back() ^= 0x01;
  return frame;
}

Bytes Then(Bytes bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

class WaitForFrameCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WaitForFrameCases, EndsAtAWholeFrameOnlyWhereASilenceIsAskedFor) {
  const FrameCase& c = GetParam();
  auto line = std::make_shared<FakeLine>();
  line->replySilenceMs = c.silenceMs;
  line->onPoll = [&c](FakeLine& l) {
    for (const auto& [poll, bytes] : c.arrivals) {
      if (poll == l.polls)
        l.Queue(bytes);
    }
  };
  FakePort port(line);
  FakeClock clock;
  Bytes rx;

  EXPECT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kReply);
  EXPECT_EQ(line->polls, c.polls);
  EXPECT_EQ(rx.size(), c.bytes);
  EXPECT_EQ(line->input.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WaitForFrameCases,
    ::testing::Values(
        FrameCase{"AWholeFrameEndsAtOnce", 50, {{2, kWriteReply}}, 2, 6},
        FrameCase{"AFrameInPiecesEndsWithItsLastPiece",
                  50,
                  {{1, Cut(kWriteReply, 0, 3)}, {4, Cut(kWriteReply, 3, 6)}},
                  4,
                  6},
        // Seen first at poll 1 (tick 6), still the same 54 ticks later at poll 10.
        FrameCase{"ABadCrcWaitsForTheSilence", 50, {{1, WithBadCrc(kWriteReply)}}, 10, 6},
        FrameCase{"AFrameAndMoreWaitsForTheSilence", 50, {{1, Then(kWriteReply, {0x00})}}, 10, 7},
        FrameCase{
            "NoiseBeforeAFrameWaitsForTheSilence", 50, {{1, {0x55}}, {2, kWriteReply}}, 11, 7},
        FrameCase{"ALineKeepsItsTwoPolls", 0, {{1, kWriteReply}}, 2, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that come a few at a time, never pausing for the port's silence: on a port that asks for
// one, the wait still ends at its limit, as the limit's polls take, and says that bytes kept
// coming; a serial line takes the first steady count for the reply.
TEST(WaitReply, BytesThatNeverPauseForTheSilenceEndTheWaitAtItsLimit) {
  for (const std::uint32_t silenceMs : {50u, 0u}) {
    SCOPED_TRACE(silenceMs);
    auto line = std::make_shared<FakeLine>();
    line->replySilenceMs = silenceMs;
    line->onPoll = [](FakeLine& l) {
      if (l.polls % 5 == 0)  // a byte every 30 ticks
        l.Queue({0x11});
    };
    FakePort port(line);
    FakeClock clock;
    const std::uint32_t start = clock.Ticks();
    Bytes rx;

    const WaitResult result = WaitReply(port, clock, 1000, rx);
    ASSERT_EQ(line->waitEnds.size(), 1u);
    if (silenceMs == 0) {
      EXPECT_EQ(result, WaitResult::kReply);
      EXPECT_EQ(rx.size(), 1u);
      continue;
    }
    EXPECT_EQ(result, WaitResult::kTimeout);
    EXPECT_EQ(clock.Ticks() - start, 6000u);
    EXPECT_EQ(line->waitEnds[0].kind, WaitEnd::Kind::kKeptGrowing);
    EXPECT_EQ(line->waitEnds[0].bytes, 200u);
    EXPECT_TRUE(rx.empty());
  }
}

// What the line reported during a wait goes with the wait's end, in the port's words, and is
// taken: the next wait reports only what came since.
TEST(WaitReply, TellsWhatTheLineReportedDuringTheWait) {
  static constexpr PortWords kOwnWords{
      .failedUnderWait = {},
      .lineNotReported = {},
      .lineReported = {"Линия сообщила об ошибках %1.", {"линия сказала: %1", "the line said %1"}}};
  auto line = std::make_shared<FakeLine>();
  line->wording = &kOwnWords;
  FakePort port(line);
  FakeClock clock;
  Bytes rx;
  line->lineReport = {.parity = true, .lineBreak = true};
  EXPECT_EQ(WaitReply(port, clock, 10, rx), WaitResult::kTimeout);
  EXPECT_EQ(WaitReply(port, clock, 10, rx), WaitResult::kTimeout);
  ASSERT_EQ(line->waitEnds.size(), 2u);
  EXPECT_EQ(line->waitEnds[0].line, (LineReport{.parity = true, .lineBreak = true}));
  EXPECT_EQ(line->waitEnds[0].lineWords.message, kOwnWords.lineReported.message);
  EXPECT_EQ(line->waitEnds[0].lineWords.trace.ru, kOwnWords.lineReported.trace.ru);
  EXPECT_EQ(line->waitEnds[0].lineWords.trace.en, kOwnWords.lineReported.trace.en);
  EXPECT_FALSE(line->waitEnds[1].line.Any());
}

TEST(WaitReply, APortThatFailsIsToldInItsOwnWords) {
  static constexpr PortWords kOwnWords{
      .failedUnderWait = {"Линия пропала через %1.",
                          {"линия пропала через %1", "the line went after %1"}},
      .lineNotReported = {}};
  auto line = std::make_shared<FakeLine>();
  line->wording = &kOwnWords;
  line->onPoll = [](FakeLine& l) { l.failed = l.polls == 3; };
  FakeClock clock;
  Bytes rx;
  {
    FakePort port(line);
    EXPECT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kTimeout);
  }
  ASSERT_EQ(line->waitEnds.size(), 1u);
  EXPECT_EQ(line->waitEnds[0].kind, WaitEnd::Kind::kPortFailed);
  EXPECT_EQ(line->waitEnds[0].failedWords.message, kOwnWords.failedUnderWait.message);
  EXPECT_EQ(line->waitEnds[0].failedWords.trace.ru, kOwnWords.failedUnderWait.trace.ru);
  EXPECT_EQ(line->waitEnds[0].failedWords.trace.en, kOwnWords.failedUnderWait.trace.en);
}

TEST(WaitReply, EveryPollWaitsMoreThanFiveTicksAcrossTheWrapAround) {
  for (std::uint32_t start : {0xFFFFFFF0u, 0xFFFFFFFAu, 0xFFFFFFFBu, 0xFFFFFFFFu}) {
    ScriptedLine scripted({});
    FakeClock clock(start);
    std::vector<std::uint32_t> ticks{clock.Ticks()};
    scripted.line->onPoll = [&](FakeLine&) { ticks.push_back(clock.Ticks()); };
    Bytes rx;

    EXPECT_EQ(WaitReply(scripted.port, clock, 10, rx), WaitResult::kTimeout) << start;
    ASSERT_EQ(ticks.size(), 11u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      EXPECT_GT(static_cast<std::uint32_t>(ticks[i] - ticks[i - 1]), 5u)
          << "start " << start << " poll " << i;
    }
  }
}

TEST(WaitReply, BytesArrivingAfterTheDecidingPollStayForTheNextWait) {
  auto line = std::make_shared<FakeLine>();
  FakePort port(line);
  FakeClock clock;
  line->Queue({1, 2, 3});
  // Two more bytes come in while the first three are being read.
  class LateBytes final : public SerialPort {
   public:
    LateBytes(FakePort& port, FakeLine& line) : port_(port), line_(line) {}
    void Write(std::span<const std::uint8_t> bytes) override { port_.Write(bytes); }
    std::optional<std::uint32_t> BytesWaiting() override { return port_.BytesWaiting(); }
    std::optional<std::uint8_t> ReadByte() override {
      if (!arrived_)
        line_.Queue({4, 5});
      arrived_ = true;
      return port_.ReadByte();
    }
    Bytes DiscardInput() override { return port_.DiscardInput(); }
    const PortWords& Wording() const override { return port_.Wording(); }

   private:
    FakePort& port_;
    FakeLine& line_;
    bool arrived_ = false;
  } late(port, *line);
  Bytes rx;

  ASSERT_EQ(WaitReply(late, clock, 1000, rx), WaitResult::kReply);
  EXPECT_EQ(rx, (Bytes{1, 2, 3}));
  EXPECT_EQ(line->input.size(), 2u);
  ASSERT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kReply);
  EXPECT_EQ(rx, (Bytes{4, 5}));
}

TEST(WaitReply, FailingPortEndsTheWaitAsTimeoutAtOnce) {
  auto line = std::make_shared<FakeLine>();
  FakePort port(line);
  FakeClock clock;
  line->onPoll = [](FakeLine& l) {
    if (l.polls == 2)
      l.Queue({9, 9});
    if (l.polls == 3)
      l.failed = true;  // adapter pulled between two polls
  };
  Bytes rx{1};

  EXPECT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kTimeout);
  EXPECT_EQ(line->polls, 3);
  EXPECT_TRUE(rx.empty());
}

TEST(WaitReply, PortFailingWhileTheReplyIsReadIsATimeout) {
  class CountsButCannotRead final : public SerialPort {
   public:
    void Write(std::span<const std::uint8_t>) override {}
    std::optional<std::uint32_t> BytesWaiting() override { return 4; }
    std::optional<std::uint8_t> ReadByte() override {
      if (++reads > 2)
        return std::nullopt;
      return 0x55;
    }
    Bytes DiscardInput() override { return {}; }
    const PortWords& Wording() const override { return SerialPortWords(); }
    int reads = 0;
  } port;
  FakeClock clock;
  Bytes rx;

  EXPECT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kTimeout);
  EXPECT_TRUE(rx.empty());
}

TEST(WaitReply, CancelledClockEndsTheWaitWithoutReadingWhatWaits) {
  auto line = std::make_shared<FakeLine>();
  FakePort port(line);
  FakeClock clock;
  line->onPoll = [&](FakeLine& l) {
    if (l.polls == 2) {
      l.Queue({7, 7});
      clock.cancelled = true;  // the window closed while the reply came in
    }
  };
  Bytes rx{1};

  EXPECT_EQ(WaitReply(port, clock, 1000, rx), WaitResult::kCancelled);
  EXPECT_EQ(line->polls, 2);
  EXPECT_TRUE(rx.empty());
  EXPECT_EQ(line->input.size(), 2u);
}

// The machine's monotonic clock, as tests and benchmarks wait on it.
TEST(SystemClock, PausesNeverEndEarlyAndAPollCostsOnePause) {
  testing::ExpectPausesNeverEndEarly(SystemClock());
  testing::ExpectAPausePerPollOfTheReceptionRule(SystemClock());
}

}  // namespace
}  // namespace tavik
