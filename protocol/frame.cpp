// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame.h"

#include <array>
#include <cassert>

namespace tavik {

namespace {

// CRC-16/MODBUS a byte at a time: the eight shifts of each byte value worked out once.
constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (std::size_t value = 0; value < table.size(); ++value) {
    auto crc = static_cast<std::uint16_t>(value);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                       : static_cast<std::uint16_t>(crc >> 1);
    }
    table[value] = crc;
  }
  return table;
}

// Worked out at compile time, so Crc16 needs no set-up call before its first use.
constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  // The running CRC's low byte, mixed with the next byte, picks the entry standing for eight
  // shifts: 0xFFFF with 0x80 gives index 0x7F.
  for (std::uint8_t byte : bytes)
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFFu]);
  return crc;
}

bool CrcChecks(std::span<const std::uint8_t> frame) {
  // Fewer than two bytes hold no CRC, and the subtraction below would wrap round to a huge size.
  if (frame.size() < 2)
    return false;
  const std::size_t body = frame.size() - 2;
  return Crc16(frame.first(body)) == (frame[body] | frame[body + 1] << 8);
}

bool IsWholeFrame(std::span<const std::uint8_t> bytes) {
  // The size test comes first so that bytes 0 and 2 exist when they are read. A length byte of 97
  // asks for exactly 102 bytes.
  return bytes.size() >= kFrameOverhead && bytes[0] == kFrameAddress &&
         bytes.size() == bytes[2] + kFrameOverhead && CrcChecks(bytes);
}

Bytes BuildFrame(std::uint8_t function, std::span<const std::uint8_t> payload) {
  // The limit also keeps the length byte exact: 250 + 5 = 255.
  assert(payload.size() <= kMaxPayload && "a frame is at most 255 bytes");
  Bytes frame;
  frame.reserve(payload.size() + kFrameOverhead);
  frame.push_back(kFrameAddress);
  frame.push_back(function);
  frame.push_back(static_cast<std::uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  // Taken before its own two bytes are appended, so it covers address, function, length and
  // payload.
  const std::uint16_t crc = Crc16(frame);
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

void SendFrame(SerialPort& port, std::span<const std::uint8_t> frame) {
  port.Write(frame);
}

}  // namespace tavik
