// SPDX-License-Identifier: GPL-3.0-or-later
// A network port's connection, its bytes both ways without ever holding the program up: what
// arrives is read in passes bounded in bytes and in time, and what is to go out waits in a queue
// with a cap, whatever the server sends or leaves unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "port/clock.h"
#include "port/serial_port.h"
#include "transports/network/tcp_connect.h"

namespace tavik {

// What one pass reads at most. A line at 19200 baud brings about 10 bytes a poll; this is over a
// thousand times that, and taking it apart costs well under a millisecond.
inline constexpr std::size_t kMostBytesPerPass = 16 * 1024;
// How long one pass reads at most: half a poll's pause, so that the wait's clock keeps its pace
// however fast a server sends.
inline constexpr std::uint32_t kMostPassMs = 3;
// What may wait unsent. The most the port ever has to send at once is a frame of 255 bytes,
// escaped to 510, or the line's requests; a server that leaves 64 KiB unread (its answers to a
// flood of requests, say) reads nothing, and the connection counts as failed.
inline constexpr std::size_t kMostUnsent = 64 * 1024;

class Connection {
 public:
  explicit Connection(Socket socket);
  // Sends what waits, ends the sending side and reads what is there still, so that the end is
  // an orderly one and the server passes on all it was sent.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Queues the bytes and sends what the socket takes now.
  void Send(std::span<const std::uint8_t> bytes);
  // One pass: sends what waits, then hands what has arrived to `take`, chunk by chunk, until
  // nothing more waits, the connection ends, kMostBytesPerPass have been read, kMostPassMs have
  // passed on `clock`, the clock is cancelled, or `enough` holds.
  void Pass(Clock& clock, const std::function<void(std::span<const std::uint8_t>)>& take,
            const std::function<bool()>& enough);
  // The server hung up, the connection failed, or the server left too much unread.
  bool Ended() const { return ended_; }

 private:
  void Flush();
  void AcknowledgeAtOnce();

  Socket socket_;
  Bytes unsent_;
  bool ended_ = false;
};

}  // namespace tavik
