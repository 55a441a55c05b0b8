// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/counting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback.h"

namespace tavik::testing {

namespace {

// Accepts connections on a listener of its own and relays each to the server, keeping the bytes
// the client sent. One acceptor thread gives a connection its index in sent_ and a thread running
// Relay, which opens the server side and copies both ways. The relays, the acceptor and Sent()
// share sent_ under mutex_. Each poll waits at most 20 ms, so an idle thread soon notices
// stopping_.
constexpr int kStepMs = 20;

// Sends all of `size` bytes, blocking; false when the other end has gone.
bool SendAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error, where SIGPIPE would by
    // default end the whole process.
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

CountingProxy::CountingProxy(std::uint16_t serverPort) : serverPort_(serverPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 8);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      if (::poll(&ready, 1, kStepMs) <= 0)
        continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      std::size_t index = 0;
      {
        const std::lock_guard lock(mutex_);
        index = sent_.size();
        sent_.emplace_back();
      }
      // Counted after the entry is added, so a test that has seen n connections finds at least n
      // entries in Sent().
      ++connections_;
      relays_.emplace_back([this, client, index] { Relay(client, index); });
    }
  });
}

CountingProxy::~CountingProxy() {
  stopping_ = true;
  // The acceptor is joined first because it appends to relays_, which must not grow while the loop
  // below walks it.
  acceptor_.join();
  for (std::thread& relay : relays_)
    relay.join();
  ::close(listener_);
}

std::vector<Bytes> CountingProxy::Sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

// Passes bytes both ways until either end closes; each end's close is passed on as a close.
void CountingProxy::Relay(int client, std::size_t index) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(serverPort_);
  if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    bool clientOpen = true, serverOpen = true;
    while (!stopping_ && (clientOpen || serverOpen)) {
      // poll ignores a negative descriptor and sets its revents to 0, so a closed end is not read
      // again while the other still delivers.
      pollfd ends[2] = {{clientOpen ? client : -1, POLLIN, 0},
                        {serverOpen ? server : -1, POLLIN, 0}};
      if (::poll(ends, 2, kStepMs) <= 0)
        continue;
      std::uint8_t chunk[4096];
      if (ends[0].revents) {
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got > 0) {
          {
            // Recorded before being passed on, so bytes the server has answered are already in
            // Sent().
            const std::lock_guard lock(mutex_);
            sent_[index].insert(sent_[index].end(), chunk, chunk + got);
          }
          SendAll(server, chunk, static_cast<std::size_t>(got));
        } else {
          clientOpen = false;
          ::shutdown(server, SHUT_WR);
        }
      }
      if (ends[1].revents) {
        const ssize_t got = ::recv(server, chunk, sizeof chunk, 0);
        if (got > 0) {
          SendAll(client, chunk, static_cast<std::size_t>(got));
        } else {
          serverOpen = false;
          ::shutdown(client, SHUT_WR);
        }
      }
    }
  }
  ::close(server);
  ::close(client);
}

}  // namespace tavik::testing
