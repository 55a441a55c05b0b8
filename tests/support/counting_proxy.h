// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP proxy on loopback in front of a server, for the tests that count what a client does to
// a real server: every connection it takes is passed on to the server, both ways, and what the
// client sent on each is kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/serial_port.h"

namespace tavik::testing {

class CountingProxy {
 public:
  // In front of the server at 127.0.0.1:`serverPort`.
  explicit CountingProxy(std::uint16_t serverPort);
  ~CountingProxy();
  CountingProxy(const CountingProxy&) = delete;
  CountingProxy& operator=(const CountingProxy&) = delete;

  std::uint16_t port() const { return port_; }
  // How many connections it has taken.
  int Connections() const { return connections_; }
  // What the client sent on each connection so far, in the order they came.
  std::vector<Bytes> Sent() const;

 private:
  void Relay(int client, std::size_t index);

  std::uint16_t serverPort_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<Bytes> sent_;
  std::vector<std::thread> relays_;
  std::thread acceptor_;
};

}  // namespace tavik::testing
