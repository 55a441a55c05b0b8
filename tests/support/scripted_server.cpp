// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "transports/network/telnet_protocol.h"

namespace tavik::testing {

namespace {

using namespace telnet;

// How long the server waits for a client's bytes or room to send, before it gives up.
constexpr int kPatienceMs = 5000;
// Waits are cut into slices of this length so that `stopping_` is looked at between them: 5000 ms
// of patience is 250 slices.
constexpr int kStepMs = 20;

}  // namespace

const Bytes kServerAgrees = {kIac, kDo, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};
const Bytes kPurgeBothRequest = PurgeData(ComPortPurge::kBoth);

// Patience counts only the time without progress: each accepted piece sets `waited` back to 0, so
// a slow client may take far longer than 5 s in all. MSG_DONTWAIT keeps a full socket buffer from
// blocking past a stop, and MSG_NOSIGNAL turns a vanished client into an error here instead of a
// SIGPIPE that would end the test program.
bool Peer::Send(const Bytes& bytes) {
  std::size_t sent = 0;
  for (int waited = 0; sent < bytes.size() && waited < kPatienceMs && !stopping_;) {
    const ssize_t n =
        ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      waited = 0;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd room{fd_, POLLOUT, 0};
      ::poll(&room, 1, kStepMs);
      waited += kStepMs;
    } else {
      return false;
    }
  }
  return sent == bytes.size();
}

// Appends one chunk to `received_`. False covers four ends alike: the client closed, the read
// failed, nothing came within the patience, or the server is stopping. Only the failed read leaves
// a mark, in `reset_`.
bool Peer::ReadSome() {
  for (int waited = 0; waited < kPatienceMs && !stopping_; waited += kStepMs) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, kStepMs) <= 0)
      continue;
    std::uint8_t chunk[4096];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got < 0)
      reset_ = true;
    if (got <= 0)
      return false;
    received_.insert(received_.end(), chunk, chunk + got);
    return true;
  }
  return false;
}

// `count` is measured from the start of the connection, not from this call, as `received_` is
// never trimmed. The result may be longer than `count`, since a chunk is taken whole.
Bytes Peer::ReadUntil(std::size_t count) {
  while (received_.size() < count && ReadSome()) {
  }
  return received_;
}

// The result can be given back as `from` to look for the next part: 3 bytes found at offset 9 give
// 12.
std::size_t Peer::ReadUntilHolds(const Bytes& part, std::size_t from) {
  for (;;) {
    if (from <= received_.size()) {
      // The search begins again at `from` after each read, because a part may be split between two
      // chunks.
      const auto found = std::search(received_.begin() + static_cast<std::ptrdiff_t>(from),
                                     received_.end(), part.begin(), part.end());
      if (found != received_.end())
        return static_cast<std::size_t>(found - received_.begin()) + part.size();
    }
    if (!ReadSome())
      return std::string::npos;
  }
}

// These bytes do not reach `received_`, so the other reads cannot find them later.
void Peer::ReadWhatCame() {
  std::uint8_t chunk[16384];
  while (::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
  }
}

bool Peer::ReadToEnd() {
  while (ReadSome()) {
  }
  return !reset_;
}

ScriptedServer::ScriptedServer(std::vector<Script> scripts, const std::string& address)
    : address_(address) {
  // The socket is bound and listening before the thread starts, so a client may connect as soon as
  // the constructor returns. Port 0 lets the system choose a free one, which getsockname then
  // tells.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  socklen_t size = sizeof where;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where);
  ::listen(listener_, 4);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &size);
  port_ = ntohs(where.sin_port);
  thread_ = std::thread([this, scripts = std::move(scripts)] {
    for (std::size_t i = 0; i < scripts.size() && !stopping_; ++i) {
      pollfd ready{listener_, POLLIN, 0};
      int waited = 0;
      // Each script waits up to 10 s for its client. On a timeout or a stop `revents` stays 0, and
      // the scripts left are dropped.
      while (!stopping_ && waited < 2 * kPatienceMs && ::poll(&ready, 1, kStepMs) <= 0)
        waited += kStepMs;
      if (!(ready.revents & POLLIN))
        break;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        break;
      ++connections_;
      if (i + 1 == scripts.size()) {
        ::close(listener_);  // no more connections: a client that tries again is refused
        // Keeps the destructor from closing the same number again, which may belong to another
        // descriptor by then.
        listener_ = -1;
      }
      Peer peer(fd, stopping_);
      // The next connection is accepted only after this script returns. The descriptor is closed
      // here, as Peer does not own it.
      scripts[i](peer);
      ::close(fd);
    }
  });
}

ScriptedServer::~ScriptedServer() {
  stopping_ = true;
  // The join comes before `listener_` is read, since the thread itself may close and clear it. A
  // script that loops without Peer's waits has to watch Stopping(), or this never returns.
  thread_.join();
  if (listener_ >= 0)
    ::close(listener_);
}

std::string ScriptedServer::Url(NetworkScheme scheme) const {
  return std::string(scheme == NetworkScheme::kRfc2217 ? "rfc2217://" : "socket://") + address_ +
         ":" + std::to_string(port_);
}

Bytes ServerReply(ComPortCommand command, const Bytes& value) {
  Bytes reply{kIac, kSb, kComPortOption,
              static_cast<std::uint8_t>(static_cast<std::uint8_t>(command) + kComPortReplyOffset)};
  // A value byte equal to IAC is doubled, or the client would read it as the start of a Telnet
  // command: a value of 0xFF goes out as 0xFF 0xFF.
  for (const std::uint8_t byte : value) {
    reply.push_back(byte);
    if (byte == kIac)
      reply.push_back(kIac);
  }
  reply.insert(reply.end(), {kIac, kSe});
  return reply;
}

// The client's requests are not parsed: the purge only marks that all of them have come, and the
// answers state `line` whatever was asked. The baud rate goes high byte first, so 19200 is 00 00
// 4B 00.
bool ServeRfc2217Open(Peer& peer, const ServerLine& line, const Bytes& agree) {
  if (!peer.Send(agree) || peer.ReadUntilHolds(kPurgeBothRequest) == std::string::npos)
    return false;
  const std::uint32_t baud = line.baud;
  Bytes answers;
  for (const Bytes& reply :
       {ServerReply(ComPortCommand::kSetBaudRate,
                    {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                     static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)}),
        ServerReply(ComPortCommand::kSetDataSize, {line.dataSize}),
        ServerReply(ComPortCommand::kSetParity, {line.parity}),
        ServerReply(ComPortCommand::kSetStopSize, {line.stopSize}),
        ServerReply(ComPortCommand::kPurgeData, {3})})
    answers.insert(answers.end(), reply.begin(), reply.end());
  return peer.Send(answers);
}

// `bytes` must not be empty: an empty Send succeeds without looking at the stop, and the loop
// would not end. Without `reads`, what the client sends stays in the socket.
Script Flood(const Bytes& bytes, bool reads) {
  Bytes many;
  for (int i = 0; i < 1000; ++i)
    many.insert(many.end(), bytes.begin(), bytes.end());
  return [many, reads](Peer& peer) {
    while (peer.Send(many)) {
      if (reads)
        peer.ReadWhatCame();
    }
  };
}

// `after` is skipped when the open fails. It gets the same Peer, whose received bytes still hold
// the requests of the open.
Script SetsTheLineThen(Script after) {
  return [after = std::move(after)](Peer& peer) {
    if (ServeRfc2217Open(peer))
      after(peer);
  };
}

}  // namespace tavik::testing
