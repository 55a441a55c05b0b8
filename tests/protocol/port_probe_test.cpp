// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/port_probe.h"

#include <gtest/gtest.h>

#include "protocol/frame.h"
#include "protocol/port_probe_words.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using Status = ProbeResult::Status;
using Fault = ProbeResult::Fault;
using testing::FakeClock;
using testing::FakeLine;
using testing::FakePorts;
using testing::Hex;

// A battery converter's panel: 5 s, one screen of three lines.
const Bytes kReadReply = BuildFrame(kFunctionLayoutRead, Hex("02 05 00 03 00 01 00 02 00 03"));

// Taken by value, so the shared kReadReply stays intact. Only one bit of the last byte changes,
// which leaves the length and function bytes alone and the checksum as the only thing wrong. The
// frame must not be empty, as back() needs a byte.
Bytes WithCrcBroken(Bytes frame) {
  frame.back() ^= 0x01;
  return frame;
}

// A row with kNotAPanel must carry an answer, because the test compares its size with the bytes
// reported.
struct Case {
  const char* name;
  std::optional<Bytes> answer;  // none: the port never answers
  Status status;
  // Compared only when the status is kNotAPanel, so the Panel and Silent rows can leave it at its
  // default.
  Fault fault = Fault::kNotAFrame;
};

class ProbeAnswers : public ::testing::TestWithParam<Case> {};

// Whatever comes back, the read request is the one frame sent, and the port is closed after.
TEST_P(ProbeAnswers, JudgesWhatCameBackToTheReadRequestAlone) {
  FakePorts ports;
  FakeClock clock;
  const auto line = ports.Add("/dev/ttyUSB0");
  const auto answer = GetParam().answer;
  // Queuing from inside the write means that nothing waits on the line until the request has gone
  // out. The lambda holds the answer by reference, so the local copy has to outlive the probe.
  line->onWrite = [&answer](FakeLine& l, const Bytes&) {
    if (answer)
      l.Queue(*answer);
  };
  ExchangeLog log;
  const ProbeResult result = ProbePort(ports, clock, "/dev/ttyUSB0", 300, log);
  EXPECT_EQ(result.port, "/dev/ttyUSB0");
  EXPECT_EQ(result.status, GetParam().status);
  if (result.status == Status::kNotAPanel) {
    EXPECT_EQ(result.fault, GetParam().fault);
    EXPECT_EQ(result.bytes, answer->size());
  }
  EXPECT_EQ(result.reply.has_value(), result.status == Status::kPanel);
  // Fatal on failure, since the next check indexes the first write.
  ASSERT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->writes[0], Hex("80 6E 01 00 49 A9"));
  EXPECT_EQ(line->closes, 1);
  EXPECT_FALSE(line->open);
}

// BadCrc is the Panel row with one bit flipped, and Echo is the very request the test expects to
// be sent, come back unchanged. The names become part of the test names, so they must be unique
// and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeAnswers,
    ::testing::Values(Case{"Panel", kReadReply, Status::kPanel},
                      Case{"Silent", std::nullopt, Status::kSilent},
                      Case{"Noise", Hex("FF FF FF"), Status::kNotAPanel, Fault::kNotAFrame},
                      Case{"BadCrc", WithCrcBroken(kReadReply), Status::kNotAPanel, Fault::kBadCrc},
                      Case{"Echo", Hex("80 6E 01 00 49 A9"), Status::kNotAPanel,
                           Fault::kUndecodable},
                      Case{"OtherFunction", BuildFrame(kFunctionDisplayTest, Hex("00")),
                           Status::kNotAPanel, Fault::kNotARead}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply cut by a pause in its bytes (an adapter's burst, a busy machine) is waited out to its
// announced end; one that never comes whole is judged as it stands.
TEST(ProbePort, WaitsForTheRestOfAFrameCutShort) {
  for (const bool restComes : {true, false}) {
    SCOPED_TRACE(restComes ? "the rest comes" : "the rest never comes");
    FakePorts ports;
    FakeClock clock;
    const auto line = ports.Add("/dev/ttyUSB0");
    const std::size_t half = kReadReply.size() / 2;
    line->onWrite = [&](FakeLine& l, const Bytes&) {
      l.Queue(Bytes(kReadReply.begin(), kReadReply.begin() + static_cast<long>(half)));
    };
    int polls = 0;
    line->onPoll = [&](FakeLine& l) {
      // Polls one to seven bring nothing new after the first half, so a probe that judged at the
      // first pause would fail here. The equality makes the rest arrive once only.
      if (++polls == 8 && restComes)
        l.Queue(Bytes(kReadReply.begin() + static_cast<long>(half), kReadReply.end()));
    };
    ExchangeLog log;
    const ProbeResult result = ProbePort(ports, clock, "/dev/ttyUSB0", 1000, log);
    EXPECT_EQ(result.status, restComes ? Status::kPanel : Status::kNotAPanel);
    // Counts the bytes of both pieces together, or just the first piece when nothing follows.
    EXPECT_EQ(result.bytes, restComes ? kReadReply.size() : half);
    if (!restComes) {
      EXPECT_EQ(result.fault, Fault::kCutShort);
    }
  }
}

// A silent port is given up after about the wait asked for, not the read's long one.
TEST(ProbePort, GivesUpASilentPortAfterTheWaitAskedFor) {
  // Two waits show that the time follows the argument: a fixed wait could not meet both ranges.
  for (const std::uint32_t waitMs : {100u, 1000u}) {
    FakePorts ports;
    FakeClock clock;
    ports.Add("/dev/ttyS0");
    ExchangeLog log;
    const ProbeResult result = ProbePort(ports, clock, "/dev/ttyS0", waitMs, log);
    EXPECT_EQ(result.status, Status::kSilent);
    EXPECT_GE(result.elapsedMs, waitMs);
    // The slack leaves room for the last polls to overrun: a wait of 100 may end from 100 up to,
    // but not including, 120.
    EXPECT_LT(result.elapsedMs, waitMs + 20);
  }
}

TEST(ProbePort, APortThatDoesNotOpenIsHeldOrFailedAndNothingIsSent) {
  FakePorts ports;
  FakeClock clock;
  ExchangeLog log;
  const auto line = ports.Add("/dev/ttyS1");
  // The line is added as well as refused, so its counters can show that it was never opened or
  // written to.
  ports.Refuse("/dev/ttyS1", SerialFailure(SerialCause::kHeld, {}, "minicom (процесс 42)"));
  const ProbeResult held = ProbePort(ports, clock, "/dev/ttyS1", 100, log);
  EXPECT_EQ(held.status, Status::kHeld);
  EXPECT_EQ(held.failure.holder, "minicom (процесс 42)");
  EXPECT_TRUE(line->writes.empty());
  EXPECT_EQ(line->opens, 0);
  // This name was never added to the fake ports, so the failure is a plain one with no holder.
  EXPECT_EQ(ProbePort(ports, clock, "/dev/nothing", 100, log).status, Status::kOpenFailed);
}

TEST(ProbePort, ACancelledClockEndsItUntold) {
  FakePorts ports;
  FakeClock clock;
  const auto line = ports.Add("/dev/ttyS0");
  // The first sleep cancels the clock, when the port is already open, so the probe must still
  // close it on the way out.
  clock.onSleep = [&clock](std::uint32_t) { clock.cancelled = true; };
  ExchangeLog log;
  EXPECT_EQ(ProbePort(ports, clock, "/dev/ttyS0", 1000, log).status, Status::kInterrupted);
  EXPECT_FALSE(line->open);
  // Asked to end before it began, it opens nothing.
  EXPECT_EQ(ProbePort(ports, clock, "/dev/ttyS0", 1000, log).status, Status::kInterrupted);
  // The clock is still cancelled for the second call, so the one open counted is the first
  // probe's.
  EXPECT_EQ(line->opens, 1);
}

TEST(DescribeProbe, SaysWhatWasFoundInEachLanguage) {
  ProbeResult found{.port = "/dev/ttyUSB0", .status = Status::kPanel};
  found.reply = DecodeReadReply(kReadReply, 8).reply;
  ASSERT_TRUE(found.reply);
  // Built from the reply itself, so the expected sentences don't depend on how the catalogue
  // spells the names.
  const std::string names = [&found] {
    std::string joined;
    for (const auto& name : FirstScreenNames(*found.reply))
      joined += (joined.empty() ? "" : " ") + name;
    return joined;
  }();
  EXPECT_EQ(FirstScreenNames(*found.reply).size(), 3u);
  EXPECT_EQ(DescribeProbe(found, 1000, Language::kEnglish),
            "panel: Pellan, 5 s, 1 screen of 3 lines — " + names);
  EXPECT_EQ(DescribeProbe(found, 1000, Language::kRussian),
            "панель: Pellan, 5 с, 1 экран по 3 строки — " + names);
  // Only the counts change, to reach the other Russian plural forms: 1 экран and 3 строки become 5
  // экранов and 8 строк. The names are left out of the comparison.
  found.reply->screens = 5;
  found.reply->lines = 8;
  EXPECT_TRUE(DescribeProbe(found, 1000, Language::kRussian)
                  .starts_with("панель: Pellan, 5 с, 5 экранов по 8 строк — "));

  const ProbeResult silent{.port = "/dev/ttyS0", .status = Status::kSilent};
  // The time told comes from the wait passed in, as the result has no elapsed time set: 1500 ms
  // reads as 1,5 with a decimal comma in Russian.
  EXPECT_EQ(DescribeProbe(silent, 1500, Language::kRussian), "молчит: нет ответа за 1,5 с");
  const ProbeResult noise{
      .port = "/dev/ttyS0", .status = Status::kNotAPanel, .bytes = 12, .fault = Fault::kBadCrc};
  EXPECT_EQ(DescribeProbe(noise, 1000, Language::kRussian),
            "не панель: получено 12 байт, контрольная сумма кадра не сошлась — на линии другое "
            "устройство, или не та скорость или чётность");
}

}  // namespace
}  // namespace tavik
