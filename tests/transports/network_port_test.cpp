// SPDX-License-Identifier: GPL-3.0-or-later
// Network ports against a server scripted in the test: one connection accepted on a thread of
// its own, its bytes read and answered as the script says.
#include "transports/network/network_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "port/clock.h"
#include "protocol/reception.h"
#include "protocol/traced_port.h"
#include "tests/support/byte_strings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/open_cause_name.h"
#include "tests/support/scripted_server.h"
#include "tests/support/serial_server_process.h"
#include "transports/network/com_port_option.h"
#include "transports/network/network_port_provider.h"
#include "transports/network/network_words.h"
#include "transports/network/tcp_connect.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

using namespace telnet;
using testing::CauseName;

using testing::Flood;
using testing::Join;
using testing::Peer;
using testing::ScriptedServer;
using testing::ServerReply;
using testing::Text;

// A socket listening on 127.0.0.1 at a port the system chose, with room for `backlog`
// connections not yet taken.
int ListenOnLoopback(int backlog, std::uint16_t& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, backlog);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return listener;
}

const Bytes kAgree = {kIac, kDo, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};
// What the client asks for once the server agrees: DTR and RTS on, no flow control, then
// 19200 8E1, then to be told of parity, framing and overrun errors and breaks, then a purge of
// both buffers.
const Bytes kLineRequests =
    Join({SetControl(ComPortControl::kDtrOn), SetControl(ComPortControl::kRtsOn),
          SetControl(ComPortControl::kNoFlowControl), SetBaudRate(19200), SetDataSize(8),
          SetParity(ComPortParity::kEven), SetStopSize(ComPortStopSize::kOne),
          SetLineStateMask(0x1E), PurgeData(ComPortPurge::kBoth)});
const Bytes kClientStart = {kIac, kWill, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};

std::unique_ptr<SerialPort> Open(const ScriptedServer& server, NetworkScheme scheme,
                                 OpenFailure& failure) {
  return OpenNetworkPort(server.Name(scheme), SystemClock(), failure);
}

TEST(NetworkPort, Rfc2217AsksForThePanelsLineAndKeepsWhatTheServerAnswered) {
  Bytes seen;
  ScriptedServer server([&seen](Peer& peer) {
    peer.Send(kAgree);
    seen = peer.ReadUntil(kClientStart.size() + kLineRequests.size());
    // The baud rate cut inside its value, DTR granted, RTS left unanswered, the purge answered
    // before the line, as ser2net does.
    const Bytes replies = Join({ServerReply(ComPortCommand::kPurgeData, {3}),
                                ServerReply(ComPortCommand::kSetControl, {8}),
                                ServerReply(ComPortCommand::kSetBaudRate, {0x00, 0x00, 0x4B, 0x00}),
                                ServerReply(ComPortCommand::kSetDataSize, {8}),
                                ServerReply(ComPortCommand::kSetParity, {3}),
                                ServerReply(ComPortCommand::kSetStopSize, {1})});
    peer.Send(Bytes(replies.begin(), replies.begin() + 15));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.Send(Bytes(replies.begin() + 15, replies.end()));
    peer.ReadToEnd();
  });
  OpenFailure failure;
  auto port = Open(server, NetworkScheme::kRfc2217, failure);
  ASSERT_TRUE(port) << CauseName(failure.cause) << ": " << failure.words;
  EXPECT_EQ(port->Settings(), (LineSettings{.rts = false}));
  EXPECT_EQ(port->ReplySilenceMs(), 50u);
  EXPECT_TRUE(port->CostlyToReopen());
  port.reset();
  // Everything the client asked for, whole, in that order.
  EXPECT_EQ(seen, Join({kClientStart, kLineRequests}));
}

// A line the panel cannot be understood on is no line: a server that answers another speed,
// parity, data size or stop size than asked refuses the port, saying what it set.
struct SetOtherwiseCase {
  const char* name;
  testing::ServerLine line;
  std::string set;  // what the words say the server set
};

void PrintTo(const SetOtherwiseCase& c, std::ostream* os) {
  *os << c.name;
}

class SetOtherwise : public ::testing::TestWithParam<SetOtherwiseCase> {};

TEST_P(SetOtherwise, RefusesThePortSayingWhatTheServerSet) {
  const SetOtherwiseCase& c = GetParam();
  ScriptedServer server([&c](Peer& peer) {
    testing::ServeRfc2217Open(peer, c.line);
    peer.ReadToEnd();
  });
  OpenFailure failure;
  EXPECT_FALSE(Open(server, NetworkScheme::kRfc2217, failure));
  EXPECT_STREQ(CauseName(failure.cause), "refused settings");
  EXPECT_EQ(failure.words, NetworkFailure(NetworkCause::kLineSetOtherwise, c.set).words);
  EXPECT_TRUE(failure.words.starts_with("Сервер установил " + c.set + ":")) << failure.words;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SetOtherwise,
    ::testing::Values(
        SetOtherwiseCase{"Speed", {.baud = 9600}, "9600 бод вместо 19200"},
        SetOtherwiseCase{"DataSize", {.dataSize = 7}, "7 бит данных вместо 8"},
        SetOtherwiseCase{"Parity", {.parity = 1}, "чётность «нет» вместо «чётная»"},
        SetOtherwiseCase{"StopSize", {.stopSize = 2}, "стоп-битов 2 вместо 1"},
        SetOtherwiseCase{
            "AParityNoneHasHeardOf", {.parity = 9}, "чётность «код 9» вместо «чётная»"},
        SetOtherwiseCase{"SpeedAndParity",
                         {.baud = 115200, .parity = 2},
                         "115200 бод вместо 19200, чётность «нечётная» вместо «чётная»"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkPort, DataCrossesEscapedOverRfc2217AndAsItIsOverRawTcp) {
  const Bytes frame = {0x80, 0xFF, 0x01, 0xFF, 0xFF, 0x02};
  const Bytes answer = {0xFF, 0x00, 0xFF};
  for (const NetworkScheme scheme : {NetworkScheme::kRfc2217, NetworkScheme::kSocket}) {
    const bool telnetStream = scheme == NetworkScheme::kRfc2217;
    const Bytes onTheWire =
        telnetStream ? Bytes{0x80, 0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02} : frame;
    const Bytes answerOnTheWire = telnetStream ? Bytes{0xFF, 0xFF, 0x00, 0xFF, 0xFF} : answer;
    const Bytes negotiation = Join({kClientStart, kLineRequests});
    Bytes seen;
    ScriptedServer server([&](Peer& peer) {
      std::size_t before = 0;
      if (telnetStream) {
        peer.Send(kAgree);
        peer.ReadUntil(negotiation.size());
        peer.Send(Join({ServerReply(ComPortCommand::kSetBaudRate, {0, 0, 0x4B, 0}),
                        ServerReply(ComPortCommand::kSetDataSize, {8}),
                        ServerReply(ComPortCommand::kSetParity, {3}),
                        ServerReply(ComPortCommand::kSetStopSize, {1}),
                        ServerReply(ComPortCommand::kPurgeData, {3})}));
        before = negotiation.size();
      }
      seen = peer.ReadUntil(before + onTheWire.size());
      seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(before));
      // The answer cut between the two bytes of an escaped 0xFF.
      peer.Send({answerOnTheWire.front()});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      peer.Send(Bytes(answerOnTheWire.begin() + 1, answerOnTheWire.end()));
      peer.ReadToEnd();
    });
    OpenFailure failure;
    auto port = Open(server, scheme, failure);
    ASSERT_TRUE(port) << CauseName(failure.cause);
    EXPECT_EQ(port->Settings().has_value(), telnetStream);
    port->Write(frame);
    Bytes got;
    while (got.size() < answer.size()) {
      const auto waiting = port->BytesWaiting();
      ASSERT_TRUE(waiting);
      for (std::uint32_t i = 0; i < *waiting; ++i)
        got.push_back(*port->ReadByte());
      SystemClock().Sleep(5);
    }
    port.reset();
    EXPECT_EQ(seen, onTheWire) << (telnetStream ? "rfc2217" : "socket");
    EXPECT_EQ(got, answer) << (telnetStream ? "rfc2217" : "socket");
  }
}

struct RefusalCase {
  const char* name;
  NetworkScheme scheme;
  Bytes serverSays;  // then it closes
  NetworkCause cause;
  std::string detail;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhyTheServerWouldNotServe) {
  const RefusalCase& c = GetParam();
  ScriptedServer server([&c](Peer& peer) { peer.Send(c.serverSays); });
  OpenFailure failure;
  EXPECT_FALSE(Open(server, c.scheme, failure));
  const OpenFailure expected = NetworkFailure(c.cause, c.detail);
  EXPECT_STREQ(CauseName(failure.cause), CauseName(expected.cause));
  EXPECT_EQ(failure.words, expected.words);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, Refusals,
    ::testing::Values(
        RefusalCase{"BusyRaw", NetworkScheme::kSocket, Text("Port already in use\r\n"),
                    NetworkCause::kServerBusy, "Port already in use"},
        RefusalCase{"BusyAfterNegotiating", NetworkScheme::kRfc2217,
                    Join({kAgree, Text("Port's device already in use\r\n")}),
                    NetworkCause::kServerBusy, "Port's device already in use"},
        RefusalCase{"ControlsInTheTextAreNotPassedOn", NetworkScheme::kSocket,
                    Text("\x1b[2J\a"
                         "Port in use:\tby 10.0.0.7\r\n"),
                    NetworkCause::kServerBusy, "[2J Port in use: by 10.0.0.7"},
        // Only a text that says the port is in use is a busy port; any other is quoted as the
        // server's answer.
        RefusalCase{"AnotherText", NetworkScheme::kSocket,
                    Text("Device open failure: Permission denied\r\n"),
                    NetworkCause::kClosedWithText, "Device open failure: Permission denied"},
        RefusalCase{"AnHttpErrorPage", NetworkScheme::kSocket,
                    Text("HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\n\r\n"
                         "<html><body>Bad Request</body></html>"),
                    NetworkCause::kClosedWithText,
                    "HTTP/1.1 400 Bad Request Content-Type: text/html <html><body>Bad "
                    "Request</body></html>"},
        RefusalCase{"AnotherTextAfterNegotiating", NetworkScheme::kRfc2217,
                    Join({kAgree, Text("Welcome\r\n")}), NetworkCause::kClosedWithText, "Welcome"},
        RefusalCase{
            "HangUpWithoutAWord", NetworkScheme::kSocket, {}, NetworkCause::kClosedByServer, ""},
        RefusalCase{"NoComPortOption",
                    NetworkScheme::kRfc2217,
                    {kIac, kDont, kComPortOption, kIac, kWill, kBinary},
                    NetworkCause::kNotComPortServer,
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkPort, AServerThatNeverAgreesIsNoComPortServer) {
  testing::FakeClock clock;
  clock.onSleep = [](std::uint32_t) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  ScriptedServer server([](Peer& peer) { peer.ReadToEnd(); });  // a plain TCP service, silent
  OpenFailure failure;
  EXPECT_FALSE(OpenNetworkPort(server.Name(NetworkScheme::kRfc2217), clock, failure));
  EXPECT_STREQ(CauseName(failure.cause), "refused settings");
  EXPECT_EQ(failure.words, NetworkFailure(NetworkCause::kNotComPortServer).words);
}

TEST(NetworkPort, ClosingLetsWhatWasWrittenArriveThoughAnswersWentUnread) {
  const Bytes frame(300, 0x5A);
  bool endedInOrder = false;
  Bytes seen;
  {
    ScriptedServer server([&](Peer& peer) {
      peer.Send(Bytes(2000, 0x11));  // never read by the client
      endedInOrder = peer.ReadToEnd();
      seen = peer.Received();
    });
    OpenFailure failure;
    auto port = Open(server, NetworkScheme::kSocket, failure);
    ASSERT_TRUE(port) << CauseName(failure.cause);
    port->Write(frame);
  }
  // Closing with input unread would reset the connection, and the server could lose the frame.
  EXPECT_TRUE(endedInOrder) << "the connection was reset, not closed";
  EXPECT_EQ(seen, frame);
}

// Failures found before any server speaks, through the provider as the programs use it.
struct ConnectCase {
  const char* name;
  std::string portName;  // "PORT" stands for a loopback port nothing listens on
  bool cancelled;
  std::string cause;
  std::string words;  // what the words begin with
};

void PrintTo(const ConnectCase& c, std::ostream* os) {
  *os << c.name;
}

class ConnectFailures : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailures, SayWhyNoConnectionWasMade) {
  const ConnectCase& c = GetParam();
  std::string name = c.portName;
  if (const auto at = name.find("PORT"); at != std::string::npos)
    name.replace(at, 4, std::to_string(UnusedLoopbackPort()));
  testing::FakeClock clock;
  clock.cancelled = c.cancelled;
  clock.onSleep = [](std::uint32_t) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  NetworkPortProvider ports(clock);
  OpenFailure failure;
  EXPECT_FALSE(ports.Open(name, failure));
  EXPECT_EQ(CauseName(failure.cause), c.cause) << failure.words;
  EXPECT_TRUE(failure.words.starts_with(c.words)) << failure.words;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConnectFailures,
    ::testing::Values(
        ConnectCase{"NobodyListens", "socket://127.0.0.1:PORT", false, "not found",
                    "Сервер отказал в соединении: на этом порту никто не ждёт подключений."},
        ConnectCase{"NobodyListensRfc2217", "rfc2217://127.0.0.1:PORT", false, "not found",
                    "Сервер отказал в соединении: на этом порту никто не ждёт подключений."},
        ConnectCase{"NoSuchName", "socket://nosuch.invalid:7000", false, "not found",
                    "Имя сервера не найдено ("},
        ConnectCase{"NotANetworkName", "rfc2217://[::1:7000", false, "other",
                    "Неверный адрес порта: В квадратных скобках должен стоять адрес IPv6."},
        ConnectCase{"ProgramEnding", "socket://127.0.0.1:PORT", true, "cancelled", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener whose queue of connections is full and never served: the system drops further
// connection requests, so a client waits in vain, as for a server behind a firewall that drops.
class FullListener {
 public:
  FullListener() {
    listener_ = ListenOnLoopback(0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    for (int& filler : fillers_) {
      filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~FullListener() {
    for (const int filler : fillers_)
      ::close(filler);
    ::close(listener_);
  }
  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[4] = {};
  std::uint16_t port_ = 0;
};

TEST(NetworkPort, AServerThatNeverAnswersTheConnectionTimesOutOnTheExchangesClock) {
  const FullListener server;
  testing::FakeClock clock;
  clock.onSleep = [](std::uint32_t) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  OpenFailure failure;
  const std::uint32_t start = clock.Ticks();
  EXPECT_FALSE(
      OpenNetworkPort({NetworkScheme::kSocket, "127.0.0.1", server.port()}, clock, failure));
  EXPECT_STREQ(CauseName(failure.cause), "connection lost");
  EXPECT_EQ(failure.words,
            "Сервер не ответил на подключение за 3 с. Проверьте адрес сервера, сеть и брандмауэр.");
  EXPECT_GE(clock.Ticks() - start, kConnectTimeoutMs);
  EXPECT_LT(clock.Ticks() - start, kConnectTimeoutMs + 10);
}

// The panel's bytes pass as they are whatever the server agreed: a server that leaves BINARY off
// both ways still gets a CR NUL as it is, and its CR NUL comes back as it is; only IAC is escaped.
TEST(NetworkPort, CrNulCrossesUnchangedWithoutBinary) {
  const Bytes frame = {0x80, 0x0D, 0x00, 0xFF, 0x0D, 0x00};
  const Bytes answer = {0x0D, 0x00, 0x0D, 0x0A, 0x00};
  const Bytes agreeWithoutBinary = {kIac,    kDo,  kComPortOption, kIac,   kWont,
                                    kBinary, kIac, kDont,          kBinary};
  Bytes seen;
  ScriptedServer server([&](Peer& peer) {
    testing::ServeRfc2217Open(peer, {}, agreeWithoutBinary);
    const std::size_t before = peer.Received().size();
    seen = peer.ReadUntil(before + frame.size() + 1);
    seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(before));
    peer.Send(answer);
    peer.ReadToEnd();
  });
  OpenFailure failure;
  auto port = Open(server, NetworkScheme::kRfc2217, failure);
  ASSERT_TRUE(port) << failure.words;
  port->Write(frame);
  Bytes got;
  for (int i = 0; i < 200 && got.size() < answer.size(); ++i) {
    SystemClock().Sleep(5);
    const auto waiting = port->BytesWaiting();
    ASSERT_TRUE(waiting);
    for (std::uint32_t n = 0; n < *waiting; ++n)
      got.push_back(*port->ReadByte());
  }
  port.reset();
  EXPECT_EQ(seen, (Bytes{0x80, 0x0D, 0x00, 0xFF, 0xFF, 0x0D, 0x00}));
  EXPECT_EQ(got, answer);
}

// The line's errors and breaks the server tells of are the port's line report, taken once; a
// modem-state notice and an answer to the mask are none of them.
TEST(NetworkPort, TellsTheLinesErrorsTheServerReported) {
  ScriptedServer server([](Peer& peer) {
    testing::ServeRfc2217Open(peer);
    peer.Send(Join({ServerReply(ComPortCommand::kSetLineStateMask, {0x1E}),
                    ServerReply(ComPortCommand::kNotifyModemState, {0xB0}),
                    ServerReply(ComPortCommand::kNotifyLineState, {0x04 | 0x01}),
                    ServerReply(ComPortCommand::kNotifyLineState, {0x10 | 0x08 | 0x60})}));
    peer.ReadToEnd();
  });
  OpenFailure failure;
  auto port = Open(server, NetworkScheme::kRfc2217, failure);
  ASSERT_TRUE(port) << failure.words;
  LineReport report;
  for (int i = 0; i < 200 && !report.lineBreak; ++i) {
    SystemClock().Sleep(5);
    ASSERT_TRUE(port->BytesWaiting());
    report |= port->TakeLineReport();
  }
  EXPECT_EQ(report, (LineReport{.parity = true, .framing = true, .lineBreak = true}));
  EXPECT_EQ(port->BytesWaiting(), 0u);
  EXPECT_FALSE(port->TakeLineReport().Any());
}

// Before each frame the server's receive buffer is purged too: the port asks, and what comes
// before the server's answer is from before and thrown away with what waited here; the frame
// goes out after the answer.
TEST(NetworkPort, PurgesTheServersReceiveBufferBeforeEachFrame) {
  const Bytes purgeReceived = PurgeData(ComPortPurge::kReceiveBuffer);
  const Bytes frame = {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9};
  Bytes afterOpen;
  {
    ScriptedServer server([&](Peer& peer) {
      testing::ServeRfc2217Open(peer);
      peer.Send({0x11, 0x12});  // waits at the client before it purges
      peer.ReadUntilHolds(purgeReceived);
      peer.Send(Join({{0x13}, ServerReply(ComPortCommand::kPurgeData, {1})}));
      peer.ReadToEnd();
      afterOpen = peer.Received();
    });
    OpenFailure failure;
    auto port = Open(server, NetworkScheme::kRfc2217, failure);
    ASSERT_TRUE(port) << failure.words;
    SystemClock().Sleep(20);
    EXPECT_EQ(port->DiscardInput(), (Bytes{0x11, 0x12, 0x13}));
    port->Write(frame);
  }
  EXPECT_EQ(afterOpen, Join({kClientStart, kLineRequests, purgeReceived, frame}));
}

// A server that says its port is in use right after our own connection to it (it may still hold
// its device) is asked again until it serves; ser2net's words may come as soon as it accepts or,
// on a socket:// port, later, before any byte of the panel's: then the frame written meanwhile
// goes again over the new connection. Another client's refusal is told at once, as a port that
// did not open.
TEST(NetworkPort, ABusyAnswerRightAfterOurOwnConnectionIsAskedAgain) {
  const auto busy = [](Peer& peer) { peer.Send(Text("Port already in use\r\n")); };
  const auto busyLate = [](Peer& peer) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer.Send(Text("Port already in use\r\n"));
  };
  const Bytes frame = {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9};
  Bytes served;
  const auto serve = [&](Peer& peer) {
    served = peer.ReadUntil(frame.size());
    peer.Send({0x80, 0x6E, 0x00, 0x90, 0x3C});
    peer.ReadToEnd();
  };
  const auto ours = [](Peer& peer) { peer.ReadToEnd(); };
  for (const NetworkScheme scheme : {NetworkScheme::kSocket, NetworkScheme::kRfc2217}) {
    const bool telnetStream = scheme == NetworkScheme::kRfc2217;
    SCOPED_TRACE(telnetStream ? "rfc2217" : "socket");
    const auto serveRfc2217 = [&](Peer& peer) {
      testing::ServeRfc2217Open(peer);
      peer.ReadToEnd();
    };
    ScriptedServer server(std::vector<testing::Script>{
        telnetStream ? testing::Script(serveRfc2217) : testing::Script(ours), busy, busy,
        telnetStream ? testing::Script(serveRfc2217) : testing::Script(serve)});
    OpenFailure failure;
    Open(server, scheme, failure).reset();  // our own connection, just closed
    auto port = Open(server, scheme, failure);
    ASSERT_TRUE(port) << failure.words;
    EXPECT_EQ(server.Connections(), 4);
  }

  // socket://: the refusal after the listening is over, and the frame sent again.
  ScriptedServer late(std::vector<testing::Script>{ours, busyLate, serve});
  OpenFailure failure;
  Open(late, NetworkScheme::kSocket, failure).reset();
  auto port = Open(late, NetworkScheme::kSocket, failure);
  ASSERT_TRUE(port) << failure.words;
  port->Write(frame);
  Bytes rx;
  EXPECT_EQ(WaitReply(*port, SystemClock(), 1000, rx), WaitResult::kReply);
  EXPECT_EQ(rx, (Bytes{0x80, 0x6E, 0x00, 0x90, 0x3C}));
  EXPECT_EQ(served, frame);
  EXPECT_FALSE(port->RefusedAfterOpening());
}

TEST(NetworkPort, AnotherClientsLateRefusalIsAPortThatDidNotOpen) {
  // An address no other test connects to: no connection of ours to it was closed lately.
  ScriptedServer server(
      [](Peer& peer) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.Send(Text("Port already in use\r\n"));
      },
      "127.0.0.77");
  OpenFailure failure;
  auto port = Open(server, NetworkScheme::kSocket, failure);
  ASSERT_TRUE(port) << failure.words;
  port->Write(Bytes{0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9});
  Bytes rx;
  EXPECT_EQ(WaitReply(*port, SystemClock(), 1000, rx), WaitResult::kTimeout);
  const auto refused = port->RefusedAfterOpening();
  ASSERT_TRUE(refused);
  EXPECT_STREQ(CauseName(refused->cause), "busy");
  EXPECT_EQ(refused->words, NetworkFailure(NetworkCause::kServerBusy, "Port already in use").words);
  EXPECT_EQ(server.Connections(), 1);
}

// Servers that send without end what makes no data, or data that never pauses, or never read
// what they must be answered: every wait still ends by its limit on the exchange's clock, and
// says how.
struct HostileCase {
  const char* name;
  testing::Script after;  // once the line is set
  // How the wait ends; a server that reads nothing ends the connection once our answers to it
  // fill what the system holds, which a short wait may not see.
  std::optional<WaitEnd::Kind> kind;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileServers : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServers, EndEveryWaitByItsLimit) {
  const HostileCase& c = GetParam();
  ScriptedServer server(testing::SetsTheLineThen(c.after));
  OpenFailure failure;
  ExchangeLog log;
  auto port = TracePort(Open(server, NetworkScheme::kRfc2217, failure), "hostile", log);
  ASSERT_TRUE(port) << failure.words;
  port->Write(Bytes{0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9});
  // A clock whose pauses last as long as they say: a limit of 100 polls is 0.6 s.
  testing::FakeClock clock;
  clock.onSleep = [](std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  Bytes rx;
  const std::uint32_t start0 = clock.Ticks();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitReply(*port, clock, 100, rx), WaitResult::kTimeout);
  // Ten times what it takes, for a machine under load: only a wait that never ends fails.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  ASSERT_TRUE(log.LastWait());
  if (c.kind) {
    EXPECT_EQ(log.LastWait()->kind, *c.kind);
  }
  EXPECT_LE(clock.Ticks() - start0, 600u + 6u);
  port.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HostileServers,
    ::testing::Values(HostileCase{"CommandFlood", Flood({kIac, kDo, kEcho}, true),
                                  WaitEnd::Kind::kNoReply},
                      HostileCase{"EndlessSubnegotiation",
                                  [](Peer& peer) {
                                    if (peer.Send({kIac, kSb, kComPortOption, 0x64}))
                                      Flood(Bytes(64, 'x'), true)(peer);
                                  },
                                  WaitEnd::Kind::kNoReply},
                      HostileCase{"NeverReads", Flood({kIac, kWill, kEcho}, false), std::nullopt},
                      HostileCase{"Dripping",
                                  [](Peer& peer) {
                                    while (peer.Send({0x55}))
                                      std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                  },
                                  WaitEnd::Kind::kKeptGrowing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
