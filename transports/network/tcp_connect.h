// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP connection to a network port's server: the name looked up and the connection made
// without blocking the program, within a time limit, and given up at once when the clock is
// cancelled (the window closing, Ctrl+C).
#pragma once

#include <cstdint>

#include "port/clock.h"
#include "port/serial_port.h"
#include "transports/network/port_url.h"

namespace tavik {

inline constexpr std::uint32_t kConnectTimeoutMs = 3000;

// An open socket, closed with its owner.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  ~Socket();
  Socket(Socket&& other) noexcept : descriptor_(other.Release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int Descriptor() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  int Release();

 private:
  int descriptor_ = -1;
};

// A non-blocking socket connected to the server, with Nagle's delay off so that a frame leaves
// at once; an empty Socket with the reason in `failure` when none could be made.
Socket ConnectTcp(const NetworkPortName& name, Clock& clock, OpenFailure& failure,
                  std::uint32_t timeoutMs = kConnectTimeoutMs);

}  // namespace tavik
