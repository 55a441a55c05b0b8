// SPDX-License-Identifier: GPL-3.0-or-later
// What an RFC 2217 server answered to the line settings asked for at open, held against what was
// asked: the line the port runs with, and what the server set otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/serial_port.h"
#include "transports/network/com_port_option.h"

namespace tavik {

class SettingReplies {
 public:
  void Take(const ComPortReply& reply);

  // The line and the first purge are answered. A server answers the modem lines before the line
  // settings asked after them, or not at all (ser2net on a device without modem lines), so
  // nothing more is worth waiting for.
  bool Complete() const { return baud_ && dataSize_ && parity_ && stopSize_ && purges_ > 0; }
  // How many purges the server has answered.
  int Purges() const { return purges_; }

  // What the line runs with, as far as the server said: a setting it left unanswered, or
  // answered otherwise, reads as refused (0, '?', off).
  LineSettings InForce() const;
  // The settings the panel cannot be understood without (speed, data bits, parity, stop bits)
  // that the server answered with another value than asked, in the failure's words ("9600 бод
  // вместо 19200"); empty when it set them all as asked or left them unanswered.
  std::vector<std::string> SetOtherwise() const;

 private:
  std::optional<std::uint32_t> baud_;
  std::optional<std::uint32_t> dataSize_;
  std::optional<std::uint32_t> parity_;
  std::optional<std::uint32_t> stopSize_;
  std::optional<bool> dtr_;
  std::optional<bool> rts_;
  int purges_ = 0;
};

// The panel's line as the port asks for it.
inline constexpr std::uint32_t kAskedBaud = 19200;
inline constexpr std::uint8_t kAskedDataSize = 8;
inline constexpr ComPortParity kAskedParity = ComPortParity::kEven;
inline constexpr ComPortStopSize kAskedStopSize = ComPortStopSize::kOne;

}  // namespace tavik
