// SPDX-License-Identifier: GPL-3.0-or-later
// The frame layout shared by every exchange: 0x80, function, payload length, payload, then
// CRC-16/MODBUS low byte first. Every size is one byte wide, so a whole frame is at most 255 bytes.
#pragma once

#include <cstdint>
#include <span>

#include "port/serial_port.h"

namespace tavik {

inline constexpr std::uint8_t kFrameAddress = 0x80;
inline constexpr std::uint8_t kFunctionLayoutWrite = 0x6D;
inline constexpr std::uint8_t kFunctionLayoutRead = 0x6E;
inline constexpr std::uint8_t kFunctionDisplayTest = 0x04;
inline constexpr std::size_t kMaxPayload = 250;
inline constexpr std::size_t kFrameOverhead = 5;

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final exclusive-or.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// Whether the bytes are one whole frame: the address, as many bytes as the length byte
// announces, and a CRC that checks.
bool IsWholeFrame(std::span<const std::uint8_t> bytes);
// Whether the last two bytes are the CRC of those before them, as in every frame.
bool CrcChecks(std::span<const std::uint8_t> frame);

// The whole frame for a payload of at most kMaxPayload bytes.
Bytes BuildFrame(std::uint8_t function, std::span<const std::uint8_t> payload);

// Hands the whole frame to the port in one write that is not waited for.
void SendFrame(SerialPort& port, std::span<const std::uint8_t> frame);

}  // namespace tavik
