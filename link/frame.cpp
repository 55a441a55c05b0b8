// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/frame.h"

#include <cassert>

namespace tavik {

// Builds a frame as address, function, payload length and payload, closed by a CRC of them all,
// and passes frames to the port. The CRC starts at 0xFFFF and shifts right with 0xA001, as Modbus
// does.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                       : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

Bytes BuildFrame(std::uint8_t function, std::span<const std::uint8_t> payload) {
  // The size must fit the single length byte pushed below; with NDEBUG defined, only the caller
  // ensures that.
  assert(payload.size() <= kMaxPayload && "a frame is at most 255 bytes");
  Bytes frame;
  frame.reserve(payload.size() + kFrameOverhead);
  frame.push_back(kFrameAddress);
  frame.push_back(function);
  frame.push_back(static_cast<std::uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  const std::uint16_t crc = Crc16(frame);
  // Low byte first: a CRC of 0x1234 goes out as 0x34, 0x12.
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

void SendFrame(SerialPort& port, std::span<const std::uint8_t> frame) {
  port.Write(frame);
}

}  // namespace tavik
