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
#include "tests/support/byte_strings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/open_cause_name.h"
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

using testing::Join;
using testing::Text;

Bytes Reply(ComPortCommand command, Bytes value) {
  Bytes reply{kIac, kSb, kComPortOption,
              static_cast<std::uint8_t>(static_cast<std::uint8_t>(command) + 100)};
  reply.insert(reply.end(), value.begin(), value.end());
  reply.insert(reply.end(), {kIac, kSe});
  return reply;
}

// The server's side of one connection.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  void Send(const Bytes& bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Reads until `count` bytes have come in all (or the client has gone) and returns them all.
  Bytes ReadUntil(std::size_t count) {
    while (received_.size() < count && ReadSome()) {
    }
    return received_;
  }
  // Reads until the client closes; false when the connection was reset instead.
  bool ReadToEnd() {
    while (ReadSome()) {
    }
    return !reset_;
  }
  const Bytes& Received() const { return received_; }

 private:
  bool ReadSome() {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 5000) <= 0)
      return false;
    std::uint8_t chunk[4096];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got < 0)
      reset_ = true;
    if (got <= 0)
      return false;
    received_.insert(received_.end(), chunk, chunk + got);
    return true;
  }
  int fd_;
  Bytes received_;
  bool reset_ = false;
};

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

// Listens on 127.0.0.1 and runs `script` on the first connection.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::function<void(Peer&)> script) {
    listener_ = ListenOnLoopback(4, port_);
    thread_ = std::thread([this, script = std::move(script)] {
      pollfd ready{listener_, POLLIN, 0};
      if (::poll(&ready, 1, 5000) <= 0)
        return;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      Peer peer(fd);
      script(peer);
      ::close(fd);
    });
  }
  ~ScriptedServer() {
    thread_.join();
    ::close(listener_);
  }
  NetworkPortName Name(NetworkScheme scheme) const {
    return {scheme, "127.0.0.1", port_, kDefaultSilenceMs};
  }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

const Bytes kAgree = {kIac, kDo, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};
// What the client asks for once the server agrees: DTR and RTS on, no flow control, then
// 19200 8E1, then a purge of both buffers.
const Bytes kLineRequests =
    Join({SetControl(ComPortControl::kDtrOn), SetControl(ComPortControl::kRtsOn),
          SetControl(ComPortControl::kNoFlowControl), SetBaudRate(19200), SetDataSize(8),
          SetParity(ComPortParity::kEven), SetStopSize(ComPortStopSize::kOne),
          PurgeData(ComPortPurge::kBoth)});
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
    // The baud rate cut inside its value, DTR granted, RTS left unanswered, parity refused
    // for none, the purge answered before the line, as ser2net does.
    const Bytes replies =
        Join({Reply(ComPortCommand::kPurgeData, {3}), Reply(ComPortCommand::kSetControl, {8}),
              Reply(ComPortCommand::kSetBaudRate, {0x00, 0x00, 0x25, 0x80}),
              Reply(ComPortCommand::kSetDataSize, {8}), Reply(ComPortCommand::kSetParity, {1}),
              Reply(ComPortCommand::kSetStopSize, {1})});
    peer.Send(Bytes(replies.begin(), replies.begin() + 15));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.Send(Bytes(replies.begin() + 15, replies.end()));
    peer.ReadToEnd();
  });
  OpenFailure failure;
  auto port = Open(server, NetworkScheme::kRfc2217, failure);
  ASSERT_TRUE(port) << CauseName(failure.cause);
  EXPECT_EQ(port->Settings(), (LineSettings{.baud = 9600, .parity = 'N', .rts = false}));
  EXPECT_EQ(port->ReplySilenceMs(), 50u);
  port.reset();
  // Everything the client asked for, whole, in that order.
  EXPECT_EQ(seen, Join({kClientStart, kLineRequests}));
}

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
        peer.Send(Join(
            {Reply(ComPortCommand::kSetBaudRate, {0, 0, 0x4B, 0}),
             Reply(ComPortCommand::kSetDataSize, {8}), Reply(ComPortCommand::kSetParity, {3}),
             Reply(ComPortCommand::kSetStopSize, {1}), Reply(ComPortCommand::kPurgeData, {3})}));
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
                         "Device open failure:\tPermission denied\r\n"),
                    NetworkCause::kServerBusy, "[2J Device open failure: Permission denied"},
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

}  // namespace
}  // namespace tavik
