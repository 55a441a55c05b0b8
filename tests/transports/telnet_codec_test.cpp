// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/telnet_codec.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/byte_strings.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

using namespace telnet;
using enum ComPortCommand;

using testing::Join;
using testing::Text;

// What ser2net 4.3's telnet(rfc2217) accepter sends as a client connects.
const Bytes kSer2netGreeting = {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x01, 0xFF, 0xFE,
                                0x01, 0xFF, 0xFD, 0x00, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x2C};
// Its answers: to our WILL COM-PORT-OPTION (a modem-state notice), to 19200 baud, even parity,
// "what is DTR" on a pseudo-terminal, and a purge of its receive buffer.
const Bytes kSer2netReplies = {0xFF, 0xFA, 0x2C, 0x6B, 0x00, 0xFF, 0xF0,                    //
                               0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x00, 0x4B, 0x00, 0xFF, 0xF0,  //
                               0xFF, 0xFA, 0x2C, 0x67, 0x03, 0xFF, 0xF0,                    //
                               0xFF, 0xFA, 0x2C, 0x69, 0x07, 0xFF, 0xF0,                    //
                               0xFF, 0xFA, 0x2C, 0x70, 0x01, 0xFF, 0xF0};
const Bytes kStart = {kIac, kWill, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};

struct Received {
  Bytes data;
  std::vector<TelnetEvent> events;
  Bytes outgoing;
  friend bool operator==(const Received&, const Received&) = default;
};

Received Receive(const std::vector<Bytes>& chunks, bool start = true) {
  TelnetCodec codec;
  if (start)
    codec.Start();
  Received received;
  for (const Bytes& chunk : chunks) {
    codec.Feed(chunk);
    const Bytes data = codec.TakeData();
    received.data.insert(received.data.end(), data.begin(), data.end());
    for (TelnetEvent& event : codec.TakeEvents())
      received.events.push_back(event);
    const Bytes outgoing = codec.TakeOutgoing();
    received.outgoing.insert(received.outgoing.end(), outgoing.begin(), outgoing.end());
  }
  return received;
}

Received ReceiveWhole(const Bytes& stream, bool start = true) {
  return Receive({stream}, start);
}

// The same stream cut in two at every place, and fed a byte at a time, reads the same as whole.
void ExpectEveryCutReadsAlike(const Bytes& stream, bool start = true) {
  const Received whole = ReceiveWhole(stream, start);
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    const Bytes first(stream.begin(), stream.begin() + cut);
    const Bytes second(stream.begin() + cut, stream.end());
    EXPECT_EQ(Receive({first, second}, start), whole) << "cut at " << cut;
  }
  std::vector<Bytes> bytes;
  for (std::uint8_t byte : stream)
    bytes.push_back({byte});
  EXPECT_EQ(Receive(bytes, start), whole) << "a byte at a time";
}

TEST(EscapeData, DoublesEvery0xFFAndNothingElse) {
  const std::pair<Bytes, Bytes> table[] = {
      {{}, {}},
      {{0xFF}, {0xFF, 0xFF}},
      {{0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {{0x00, 0x0D, 0xFE, 0xFF, 0xF0, 0xFA}, {0x00, 0x0D, 0xFE, 0xFF, 0xFF, 0xF0, 0xFA}},
      {{0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9}, {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9}},
  };
  for (const auto& [data, wire] : table)
    EXPECT_EQ(EscapeData(data), wire);
}

TEST(TelnetCodec, StartsByAskingForTheComPortAndBinaryBothWays) {
  TelnetCodec codec;
  codec.Start();
  EXPECT_EQ(codec.TakeOutgoing(), kStart);
  codec.Start();
  EXPECT_EQ(codec.TakeOutgoing(), Bytes{}) << "asked twice";
}

// ser2net's greeting answers our requests (no answer back) and asks for SUPPRESS-GO-AHEAD both
// ways (agreed) and to echo (refused); its replies come out as the values it holds.
TEST(TelnetCodec, ReadsSer2netsConnectAndRepliesAlikeHoweverTheyAreCut) {
  const Bytes stream = Join({kSer2netGreeting, kSer2netReplies});
  const Received received = ReceiveWhole(stream);
  EXPECT_EQ(received.data, Bytes{});
  EXPECT_EQ(received.outgoing, Join({kStart,
                                     {kIac, kDo, kSuppressGoAhead},
                                     {kIac, kWill, kSuppressGoAhead},
                                     {kIac, kDont, kEcho}}));
  const std::vector<TelnetEvent> events = {
      OptionRequest{kWill, kSuppressGoAhead},
      OptionRequest{kDo, kSuppressGoAhead},
      OptionRequest{kWill, kEcho},
      OptionRequest{kDont, kEcho},
      OptionRequest{kDo, kBinary},
      OptionRequest{kWill, kBinary},
      OptionRequest{kDo, kComPortOption},
      ComPortReply{kNotifyModemState, 0, {}},
      ComPortReply{kSetBaudRate, 19200, {}},
      ComPortReply{kSetParity, 3, {}},
      ComPortReply{kSetControl, 7, {}},
      ComPortReply{kPurgeData, 1, {}},
  };
  EXPECT_EQ(received.events, events);
  ExpectEveryCutReadsAlike(stream);
}

// A port in use: ser2net negotiates, then says so as data and hangs up.
TEST(TelnetCodec, KeepsTheTextOfARefusalAfterTheGreeting) {
  const Bytes stream = Join({kSer2netGreeting, Text("Port already in use\r\n")});
  EXPECT_EQ(ReceiveWhole(stream).data, Text("Port already in use\r\n"));
  ExpectEveryCutReadsAlike(stream);
}

TEST(TelnetCodec, AfterTheGreetingBothWaysAreBinary) {
  TelnetCodec codec;
  codec.Start();
  codec.Feed(kSer2netGreeting);
  EXPECT_TRUE(codec.Options().WePerform(kComPortOption));
  EXPECT_TRUE(codec.Options().WePerform(kBinary));
  EXPECT_TRUE(codec.Options().ServerPerforms(kBinary));
  EXPECT_FALSE(codec.Options().ServerPerforms(kEcho));
}

TEST(TelnetCodec, UndoublesIacInDataAndInReplies) {
  const std::pair<Bytes, Bytes> data[] = {
      {{0xFF, 0xFF}, {0xFF}},
      {{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, {0x01, 0xFF, 0xFF, 0x02}},
      {{0xFF, 0xFF, 0xFF, 0xF0}, {0xFF}},  // IAC IAC, then IAC SE: a stray end, no data
  };
  for (const auto& [wire, expected] : data) {
    EXPECT_EQ(ReceiveWhole(wire).data, expected);
    ExpectEveryCutReadsAlike(wire);
  }
  const Bytes reply = {0xFF, 0xFA, 0x2C, 0x65, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xF0};
  EXPECT_EQ(ReceiveWhole(reply).events,
            (std::vector<TelnetEvent>{ComPortReply{kSetBaudRate, 0x00FF00FF, {}}}));
  ExpectEveryCutReadsAlike(reply);
}

// The panel's bytes pass as they are whatever the server agreed: CR NUL stays CR NUL in Telnet's
// text mode too (a reply's CRC may hold 0D 00), and only a doubled IAC is one byte.
TEST(TelnetCodec, PassesANulAfterCrWhateverTheServerAgreed) {
  const std::pair<Bytes, Bytes> streams[] = {
      {{'\r', 0x00}, {'\r', 0x00}},
      {{'\r', '\n'}, {'\r', '\n'}},
      {{'\r', '\r', 0x00, 0x00}, {'\r', '\r', 0x00, 0x00}},
      {{'\r', 0xFF, 0xFF, 0x00}, {'\r', 0xFF, 0x00}},
      {{'\r', 0x00, kIac, kWill, kBinary, '\r', 0x00, kIac, kWont, kBinary, '\r', 0x00},
       {'\r', 0x00, '\r', 0x00, '\r', 0x00}},
      {{'\r', kIac, kWill, kBinary, kIac, kWont, kBinary, 0x00}, {'\r', 0x00}},
  };
  for (const bool start : {false, true}) {
    for (const auto& [wire, expected] : streams) {
      EXPECT_EQ(ReceiveWhole(wire, start).data, expected);
      ExpectEveryCutReadsAlike(wire, start);
    }
  }
}

// A server that says again what it said, or answers our answer, gets nothing back; only a
// request we refuse is refused again, which the server answers with nothing.
TEST(TelnetCodec, AnswersNoRequestThatChangesNothing) {
  const Bytes again = Join({kSer2netGreeting, kSer2netGreeting});
  const Received received = ReceiveWhole(again);
  EXPECT_EQ(received.outgoing,
            Join({ReceiveWhole(kSer2netGreeting).outgoing, {kIac, kDont, kEcho}}));
  EXPECT_EQ(received.events.size(), 14u);
  EXPECT_EQ(ReceiveWhole({kIac, kWill, kBinary, kIac, kWill, kBinary}, false).outgoing,
            (Bytes{kIac, kDo, kBinary}));
}

// Commands this client has no use for, subnegotiations of other options, replies no server sends
// and a subnegotiation broken off by a command: skipped, and the stream goes on.
TEST(TelnetCodec, SkipsWhatItDoesNotKnow) {
  const Bytes kOk = Text("ok");
  const Bytes table[] = {
      {kIac, 241},                                                     // NOP
      {kIac, 249},                                                     // GO AHEAD
      {kIac, 246},                                                     // ARE YOU THERE
      {kIac, kSe},                                                     // an end with no beginning
      {kIac, kSb, 24, 1, kIac, kSe},                                   // terminal type, asked
      {kIac, kSb, kIac, kSe},                                          // no option at all
      {kIac, kSb, kComPortOption, kIac, kSe},                          // no reply code
      {kIac, kSb, kComPortOption, 0x01, 0x00, 0x00, kIac, kSe},        // a client's command
      {kIac, kSb, kComPortOption, 0x65, 0x00, 0x4B, 0x00, kIac, kSe},  // a short baud
      {kIac, kSb, kComPortOption, 0x67, 0x03, kIac, 241},              // broken off by a NOP
  };
  for (const Bytes& skipped : table) {
    const Bytes stream = Join({skipped, kOk});
    const Received received = ReceiveWhole(stream);
    EXPECT_EQ(received.data, kOk);
    EXPECT_EQ(received.events, std::vector<TelnetEvent>{});
    ExpectEveryCutReadsAlike(stream);
  }
}

TEST(TelnetCodec, ACommandThatBreaksOffASubnegotiationIsStillObeyed) {
  const Bytes stream = {kIac, kSb, kComPortOption, 0x67, 0x03, kIac, kWill, kSuppressGoAhead};
  const Received received = ReceiveWhole(stream, false);
  EXPECT_EQ(received.events, (std::vector<TelnetEvent>{OptionRequest{kWill, kSuppressGoAhead}}));
  EXPECT_EQ(received.outgoing, (Bytes{kIac, kDo, kSuppressGoAhead}));
}

// A subnegotiation is held up to kMaxSubnegotiation bytes (its option included); a longer one is
// read to its end and dropped, however long, and what follows is read as ever.
TEST(TelnetCodec, DropsASubnegotiationLongerThanItHolds) {
  const auto signature = [](std::size_t textSize) {
    return Join({{kIac, kSb, kComPortOption, 0x64}, Bytes(textSize, 'x'), {kIac, kSe}});
  };
  EXPECT_EQ(ReceiveWhole(signature(kMaxSubnegotiation - 2)).events,
            (std::vector<TelnetEvent>{ComPortReply{kSignature, 0, Bytes(254, 'x')}}));
  const Bytes tooLong = Join({signature(kMaxSubnegotiation - 1), kSer2netReplies});
  EXPECT_EQ(ReceiveWhole(tooLong).events.size(), 5u);
  ExpectEveryCutReadsAlike(tooLong);

  const Bytes endless =
      Join({{kIac, kSb, kComPortOption, 0x65}, Bytes(1 << 20, 0x00), {kIac, kSe}, Text("ok")});
  const Received received = ReceiveWhole(endless);
  EXPECT_EQ(received.data, Text("ok"));
  EXPECT_EQ(received.events, std::vector<TelnetEvent>{});
}

}  // namespace
}  // namespace tavik
