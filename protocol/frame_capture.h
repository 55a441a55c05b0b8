// SPDX-License-Identifier: GPL-3.0-or-later
// The frames of an exchange as a capture Wireshark opens: a pcapng file, one packet for each frame
// sent and each reply received (as the reply rule took it), with its time and its direction in
// the packet's flags, on an interface for each port: named after it, and described as
// "<application> on <port>", which tells whose side of the line it is. The link type is USER0,
// which the panel's own dissector (tavik.lua) binds to without settings. Events and the bytes a
// discard threw away are no frames and stay out.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "port/serial_port.h"
#include "protocol/exchange_log.h"

namespace tavik {

// pcapng's LINKTYPE_USER0.
inline constexpr std::uint16_t kCaptureLinkType = 147;

class FrameCapture {
 public:
  // `application` goes into the section's header ("tavik-cli 0.1.0").
  explicit FrameCapture(std::string application) : application_(std::move(application)) {}

  // Takes a frame sent or a reply received on `port`; anything else is left out.
  void Take(const TraceEntry& entry, const std::string& port);
  // Takes every entry `log` makes from now on, on the port the entry names (the one a traced port
  // opened), or on `port` where it names none, after whatever `log` already did with it (the
  // trace, say). The capture must outlive the log's use of it.
  void Follow(ExchangeLog& log, std::string port);

  std::size_t Packets() const { return packets_.size(); }
  // The whole capture: a section header, an interface for each port in the order first seen, and
  // an enhanced packet block for each packet; little-endian, times in microseconds.
  std::string Pcapng() const;

 private:
  struct Packet {
    std::chrono::system_clock::time_point time;
    bool inbound = false;
    std::uint32_t interface = 0;
    Bytes bytes;
  };
  std::string application_;
  std::vector<std::string> interfaces_;
  std::vector<Packet> packets_;
};

}  // namespace tavik
