// SPDX-License-Identifier: GPL-3.0-or-later
// The built tavik-cli against network servers scripted to be hostile: floods of Telnet commands,
// a subnegotiation that never ends, a server that never reads what it must be answered, one that
// drips a byte at a time. Each read ends by its wait's limit with exit 1, SIGINT ends it at once,
// and its memory stays small; and what a server says of the line, or of itself, is told.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "programs/cli/cli.h"
#include "protocol/frame.h"
#include "tests/support/byte_strings.h"
#include "tests/support/scripted_server.h"
#include "tests/support/tool_process.h"
#include "transports/network/network_words.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

using namespace telnet;
using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;
using testing::Flood;
using testing::Join;
using testing::Peer;
using testing::Script;
using testing::ScriptedServer;
using testing::ServerReply;
using testing::SetsTheLineThen;
using testing::Text;
using testing::ToolEnd;
using testing::ToolProcess;

// How long a read waits for the panel when nothing answers: 2000 polls of 6 ms.
constexpr auto kReadLimit = milliseconds(12000);
// The bounds the outcomes are held to, with room for a machine under load: what they guard
// against took 26 s and more, and 1.9 GB.
constexpr auto kEndsWithin = kReadLimit + seconds(5);
constexpr auto kStopsWithin = seconds(3);
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds up to 256 MiB of freed blocks back from reuse, and its shadow besides:
// the bound still tells a queue without end (1.9 GB) from a full quarantine.
constexpr long kMostResidentKib = 512 * 1024;
#else
constexpr long kMostResidentKib = 64 * 1024;
#endif

struct HostileCase {
  const char* name;
  Script after;
};

const HostileCase kHostileServers[] = {
    {"a flood of DO ECHO", Flood({kIac, kDo, kEcho}, true)},
    {"a subnegotiation that never ends",
     [](Peer& peer) {
       if (peer.Send({kIac, kSb, kComPortOption, 0x64}))
         Flood(Bytes(64, 'x'), true)(peer);
     }},
    {"a flood of WILL ECHO, never reading the answers", Flood({kIac, kWill, kEcho}, false)},
    {"a byte every 30 ms",
     [](Peer& peer) {
       while (peer.Send({0x55}))
         std::this_thread::sleep_for(milliseconds(30));
     }},
};

struct Outcome {
  ToolEnd end;
  steady_clock::duration took{};
};

// Runs a read against each server at once, each on a thread of its own that takes its output;
// `stopAfter`, where given, sends SIGINT that long after the start.
std::vector<Outcome> ReadFromEach(const std::vector<std::string>& ports,
                                  std::optional<milliseconds> stopAfter = std::nullopt) {
  std::vector<Outcome> outcomes(ports.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    threads.emplace_back([&outcomes, &ports, i, stopAfter] {
      const auto start = steady_clock::now();
      ToolProcess read({TAVIK_CLI_PATH, "read", "--port", ports[i]});
      bool stopped = false;
      auto stoppedAt = start;
      outcomes[i].end = read.Finish([&] {
        if (stopAfter && !stopped && steady_clock::now() - start >= *stopAfter) {
          ::kill(read.pid(), SIGINT);
          stopped = true;
          stoppedAt = steady_clock::now();
        }
      });
      outcomes[i].took = steady_clock::now() - (stopped ? stoppedAt : start);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  return outcomes;
}

double Seconds(steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

class HostileServers : public ::testing::TestWithParam<bool> {};

// Every read ends by its limit, as "Нет ответа" (exit 1), and holds little memory; with SIGINT
// (the parameter) it ends at once by that signal.
TEST_P(HostileServers, EndEveryReadByItsLimitOrAtOnceOnSigint) {
  const bool interrupted = GetParam();
  std::vector<std::unique_ptr<ScriptedServer>> servers;
  std::vector<std::string> ports;
  for (const HostileCase& c : kHostileServers) {
    servers.push_back(std::make_unique<ScriptedServer>(SetsTheLineThen(c.after)));
    ports.push_back(servers.back()->Url(NetworkScheme::kRfc2217));
  }
  const auto outcomes =
      ReadFromEach(ports, interrupted ? std::optional(milliseconds(1500)) : std::nullopt);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(kHostileServers[i].name);
    const Outcome& o = outcomes[i];
    if (interrupted) {
      EXPECT_EQ(o.end.exitCode, 128 + SIGINT) << o.end.err;
      EXPECT_LT(o.took, kStopsWithin) << Seconds(o.took) << " s after SIGINT";
    } else {
      EXPECT_EQ(o.end.exitCode, cli::kExitNoReply) << o.end.err;
      EXPECT_TRUE(o.end.err.starts_with("tavik-cli: Нет ответа\n")) << o.end.err;
      EXPECT_LT(o.took, kEndsWithin) << Seconds(o.took) << " s";
    }
    EXPECT_EQ(o.end.out, "");
    EXPECT_LT(o.end.peakResidentKib, kMostResidentKib);
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, HostileServers, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "Interrupted" : "ToTheirEnd");
                         });

// What a server says is told as it said it: the line it set otherwise, the line's errors, a
// refusal that comes late, a text that is no refusal.
TEST(ServersThatSay, WhatTheySaidIsTold) {
  const Bytes readReply = {0x80, 0x6E, 0x00};  // not a whole reply: the read takes it as none
  const struct {
    const char* name;
    NetworkScheme scheme;
    Script script;
    int exit;
    std::string said;  // after the first line
  } cases[] = {
      {"a server that set 9600 baud", NetworkScheme::kRfc2217,
       [](Peer& peer) {
         testing::ServeRfc2217Open(peer, {.baud = 9600});
         peer.ReadToEnd();
       },
       cli::kExitPortFailed,
       NetworkFailure(NetworkCause::kLineSetOtherwise, "9600 бод вместо 19200").words},
      {"parity errors", NetworkScheme::kRfc2217,
       [&readReply](Peer& peer) {
         testing::ServeRfc2217Open(peer);
         peer.ReadUntilHolds(BuildFrame(0x6E, Bytes{0x00}));
         peer.Send(Join({ServerReply(ComPortCommand::kNotifyLineState, {0x04}), readReply}));
         peer.ReadToEnd();
       },
       cli::kExitNoReply,
       "Получено 3 байта — это не ответ панели. Сервер сообщил об ошибках чётности: проверьте "
       "скорость и чётность линии."},
      {"a refusal after the listening", NetworkScheme::kSocket,
       [](Peer& peer) {
         std::this_thread::sleep_for(milliseconds(150));
         peer.Send(Text("Port already in use\r\n"));
       },
       cli::kExitPortFailed,
       NetworkFailure(NetworkCause::kServerBusy, "Port already in use").words},
      {"an HTTP server", NetworkScheme::kSocket,
       [](Peer& peer) { peer.Send(Text("HTTP/1.1 400 Bad Request\r\n\r\n")); },
       cli::kExitPortFailed,
       NetworkFailure(NetworkCause::kClosedWithText, "HTTP/1.1 400 Bad Request").words},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    const std::string port = server.Url(c.scheme);
    const ToolEnd end = ToolProcess({TAVIK_CLI_PATH, "read", "--trace", "--port", port}).Finish();
    EXPECT_EQ(end.exitCode, c.exit) << end.err;
    EXPECT_NE(end.err.find("\ntavik-cli: " + c.said + "\n"), std::string::npos) << end.err;
    if (c.exit == cli::kExitPortFailed) {
      EXPECT_NE(end.err.find("tavik-cli: " + port + ": Ошибка открытия порта\n"), std::string::npos)
          << end.err;
    }
  }
}

}  // namespace
}  // namespace tavik
