// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from a server into the whole network port: opened over one end of a socket pair, it
// sets the line (rfc2217://) or listens for a refusal (socket://), then runs two exchanges, each
// a discard with its purge, a frame written and a wait for the reply by the reception rule. The
// server sends the bytes a chunk at each pause of the clock, reads whatever the port sends, and
// hangs up at the end or goes quiet. The first byte chooses the scheme (its lowest bit), whether
// the server hangs up (the next) and where the chunks are cut (the rest). Whatever the bytes,
// every call ends within its limits on the clock; what the port hands out, thrown away or read,
// is the server's data in order; and what it sends stays bounded.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "port/clock.h"
#include "protocol/frame.h"
#include "protocol/reception.h"
#include "transports/network/network_port.h"
#include "transports/network/telnet_codec.h"

namespace {

using tavik::Bytes;

constexpr int kReplyLimit = 50;  // polls: 300 ms a wait
// Once the server has nothing more to say, a pause of the clock may as well pass at this pace:
// nothing can change meanwhile but the time.
constexpr std::uint32_t kIdleStepMs = 100;

// The server's side: at each pause of the port's clock it sends the next chunk of its bytes and
// reads what the port sent; the clock's ticks are its own.
class ScriptedClock final : public tavik::Clock {
 public:
  ScriptedClock(int server, std::span<const std::uint8_t> script, std::uint8_t seed, bool hangsUp)
      : server_(server), script_(script), state_(seed * 2654435761u + 1), hangsUp_(hangsUp) {}

  std::uint32_t Ticks() override { return now_; }
  void Sleep(std::uint32_t ms) override {
    Serve();
    now_ += script_.empty() ? std::max(ms, kIdleStepMs) : ms;
  }
  std::uint64_t sent() const { return sentByPort_; }

 private:
  void Serve() {
    std::uint8_t sink[4096];
    for (ssize_t got; (got = ::recv(server_, sink, sizeof sink, MSG_DONTWAIT)) > 0;)
      sentByPort_ += static_cast<std::uint64_t>(got);
    if (script_.empty()) {
      if (hangsUp_ && !hungUp_)
        ::shutdown(server_, SHUT_WR);
      hungUp_ = true;
      return;
    }
    state_ = state_ * 1664525u + 1013904223u;
    const std::size_t size = std::min<std::size_t>(script_.size(), 1 + (state_ >> 16) % 64);
    const ssize_t sent = ::send(server_, script_.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0)
      script_ = script_.subspan(static_cast<std::size_t>(sent));
  }

  int server_;
  std::span<const std::uint8_t> script_;
  std::uint32_t state_;
  bool hangsUp_;
  bool hungUp_ = false;
  std::uint32_t now_ = 1000;
  std::uint64_t sentByPort_ = 0;
};

// The data the port may hand out: the bytes as they are, or what Telnet makes of them.
Bytes DataOf(std::span<const std::uint8_t> stream, bool telnet) {
  if (!telnet)
    return Bytes(stream.begin(), stream.end());
  tavik::TelnetCodec codec;
  codec.Feed(stream);
  return codec.TakeData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const bool telnet = data[0] & 1;
  const bool hangsUp = data[0] & 2;
  const std::span<const std::uint8_t> script(data + 1, size - 1);

  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
    return 0;
  ScriptedClock clock(ends[1], script, data[0], hangsUp);
  const tavik::NetworkPortName name{
      telnet ? tavik::NetworkScheme::kRfc2217 : tavik::NetworkScheme::kSocket, "fuzz.invalid", 1,
      tavik::kDefaultSilenceMs};

  Bytes handedOut;
  {
    tavik::OpenFailure failure;
    std::uint32_t start = clock.Ticks();
    auto port = tavik::OpenNetworkPortOn(tavik::Socket(ends[0]), name, clock, 0, failure);
    FUZZ_REQUIRE(clock.Ticks() - start <= tavik::kNegotiationTimeoutMs + kIdleStepMs);
    FUZZ_REQUIRE(port || !failure.words.empty());
    if (port) {
      FUZZ_REQUIRE(port->Settings().has_value() == telnet);
      for (int exchange = 0; exchange < 2; ++exchange) {
        start = clock.Ticks();
        const Bytes thrown = port->DiscardInput();
        handedOut.insert(handedOut.end(), thrown.begin(), thrown.end());
        FUZZ_REQUIRE(clock.Ticks() - start <= 500 + kIdleStepMs);  // the purge's answer
        port->Write(tavik::BuildFrame(0x6E, Bytes{0x00}));
        start = clock.Ticks();
        Bytes rx;
        tavik::WaitReply(*port, clock, kReplyLimit, rx);
        // The whole wait, and a poll's pause at the idle pace.
        FUZZ_REQUIRE(clock.Ticks() - start <= kReplyLimit * 6 + kIdleStepMs + 6);
        handedOut.insert(handedOut.end(), rx.begin(), rx.end());
      }
    }
  }
  ::close(ends[1]);

  const Bytes expected = DataOf(script, telnet);
  FUZZ_REQUIRE(handedOut.size() <= expected.size());
  FUZZ_REQUIRE(std::equal(handedOut.begin(), handedOut.end(), expected.begin()));
  // Its requests, two frames and their purges, and at most an answer of three bytes for every
  // three the server sent.
  FUZZ_REQUIRE(clock.sent() <= 256 + script.size());
  return 0;
}
