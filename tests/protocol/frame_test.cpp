// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavik {
namespace {

// 0x4B37 is the published check value of CRC-16/MODBUS for these nine digits.
TEST(Crc16, CheckValueOfModbus) {
  constexpr std::string_view kCheck = "123456789";
  const Bytes bytes(kCheck.begin(), kCheck.end());
  EXPECT_EQ(Crc16(bytes), 0x4B37);
}

// Start byte, function, payload length, payload, then the CRC with its low byte first.
TEST(BuildFrame, ReadRequest) {
  const std::uint8_t payload[] = {0x00};
  EXPECT_EQ(BuildFrame(kFunctionLayoutRead, payload), (Bytes{0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9}));
}

// Three header bytes, 250 of payload and two of CRC make 255; the CRC covers the first 253.
TEST(BuildFrame, LargestFrameIsCoveredWhole) {
  const Bytes payload(kMaxPayload, 0x5A);
  const Bytes frame = BuildFrame(kFunctionLayoutWrite, payload);
  ASSERT_EQ(frame.size(), 255u);
  EXPECT_EQ(frame[2], 250);
  const std::uint16_t crc = Crc16(std::span(frame).first(253));
  EXPECT_EQ(frame[253], crc & 0xFF);
  EXPECT_EQ(frame[254], crc >> 8);
}

}  // namespace
}  // namespace tavik
