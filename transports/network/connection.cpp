// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace tavik {

namespace {

constexpr std::size_t kChunk = 4096;

}  // namespace

Connection::Connection(Socket socket) : socket_(std::move(socket)) {
  AcknowledgeAtOnce();
}

Connection::~Connection() {
  // Closing with input unread would reset the connection, and the server might drop what it had
  // not yet passed on. What a server that never stops sending sends after this pass is its own
  // loss.
  Flush();
  ::shutdown(socket_.Descriptor(), SHUT_WR);
  std::array<std::uint8_t, kChunk> sink{};
  for (std::size_t drained = 0; drained < kMostBytesPerPass; drained += sink.size()) {
    if (::recv(socket_.Descriptor(), sink.data(), sink.size(), MSG_DONTWAIT) <= 0)
      break;
  }
}

void Connection::Send(std::span<const std::uint8_t> bytes) {
  if (ended_)
    return;
  unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
  Flush();
  if (unsent_.size() > kMostUnsent) {
    ended_ = true;  // the server reads nothing of what it must be answered
    unsent_ = {};
  }
}

// Whatever the socket takes now; the rest waits for the next pass.
void Connection::Flush() {
  while (!unsent_.empty() && !ended_) {
    const ssize_t sent =
        ::send(socket_.Descriptor(), unsent_.data(), unsent_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR)
        continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        ended_ = true;
      return;
    }
    unsent_.erase(unsent_.begin(), unsent_.begin() + sent);
  }
}

void Connection::Pass(Clock& clock, const std::function<void(std::span<const std::uint8_t>)>& take,
                      const std::function<bool()>& enough) {
  Flush();
  const std::uint32_t start = clock.Ticks();
  std::array<std::uint8_t, kChunk> chunk{};
  for (std::size_t read = 0; read < kMostBytesPerPass && !ended_ && !enough();) {
    if (clock.Ticks() - start >= kMostPassMs || clock.Cancelled())
      return;
    const ssize_t got = ::recv(socket_.Descriptor(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got == 0) {
      ended_ = true;  // the server hung up
    } else if (got < 0) {
      if (errno == EINTR)
        continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        ended_ = true;
      return;
    } else {
      AcknowledgeAtOnce();
      read += static_cast<std::size_t>(got);
      take({chunk.data(), static_cast<std::size_t>(got)});
      Flush();
    }
  }
}

// A server that keeps to Nagle's rule (ser2net does) sends its next small segment only once the
// last is acknowledged, and the system delays an acknowledgement by up to 40 ms when the client
// has nothing to send back: the answers to the line settings would come 40 ms apart, and a gap
// that long inside a reply comes close to the silence that ends it. The system forgets the
// request after a while, so it is made again at each read.
void Connection::AcknowledgeAtOnce() {
  const int on = 1;
  ::setsockopt(socket_.Descriptor(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace tavik
