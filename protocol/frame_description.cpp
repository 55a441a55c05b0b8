// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame_description.h"

#include <cstdio>
#include <vector>

#include "protocol/frame.h"
#include "protocol/layout_codec.h"

namespace tavik {

namespace {

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string Count(std::size_t count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

std::string PayloadText(std::size_t length) {
  return "payload " + Count(length, "byte");
}

// Why the bytes are no well-formed frame; empty when they are one.
std::string Malformation(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFrameOverhead)
    return "too short for a frame";
  if (bytes[0] != kFrameAddress)
    return "address " + Hex(bytes[0], 2) + ", not 0x80";
  const std::size_t announced = bytes[2] + kFrameOverhead;
  if (announced != bytes.size())
    return "its length byte announces " + Count(announced, "byte");
  const std::size_t body = bytes.size() - 2;
  const std::uint16_t crc = Crc16(bytes.first(body));
  const std::uint16_t carried = static_cast<std::uint16_t>(bytes[body] | bytes[body + 1] << 8);
  if (crc != carried)
    return "CRC " + Hex(carried, 4) + ", not " + Hex(crc, 4);
  return {};
}

}  // namespace

std::string DescribeSentFrame(std::span<const std::uint8_t> frame) {
  if (!Malformation(frame).empty() || frame.size() < 2)
    return "frame, " + Count(frame.size(), "byte");
  const std::size_t length = frame[2];
  const std::uint8_t first = length > 0 ? frame[3] : 0;
  switch (frame[1]) {
    case kFunctionLayoutWrite:
      if (first == kNamesSubfunction)
        return "names frame, " + PayloadText(length);
      if (first == kUnitsSubfunction)
        return "units frame, " + PayloadText(length);
      return "layout write frame, " + PayloadText(length);
    case kFunctionLayoutRead:
      return "read request";
    case kFunctionDisplayTest:
      return "display-test frame, " + PayloadText(length);
    default:
      return "frame of function " + Hex(frame[1], 2) + ", " + PayloadText(length);
  }
}

std::string DescribeReply(std::span<const std::uint8_t> bytes) {
  const std::string why = Malformation(bytes);
  if (!why.empty())
    return Count(bytes.size(), "byte") + ", not a well-formed frame: " + why;
  const std::string payload = PayloadText(bytes[2]);
  switch (bytes[1]) {
    case kFunctionLayoutRead:
      return "read reply, " + payload;
    case kFunctionLayoutWrite:
      return "write reply, " + payload;
    default:
      return "reply of function " + Hex(bytes[1], 2) + ", " + payload;
  }
}

std::string DescribeLine(const SerialPort& port) {
  const auto reported = port.Settings();
  return reported ? DescribeSettings(*reported) : std::string(port.Wording().lineNotReported.en);
}

std::string DescribeSettings(const LineSettings& accepted) {
  const LineSettings wanted;
  std::string text = std::to_string(accepted.baud) + " baud " + std::to_string(accepted.dataBits) +
                     accepted.parity + std::to_string(accepted.stopBits) + ", DTR " +
                     (accepted.dtr ? "on" : "off") + ", RTS " + (accepted.rts ? "on" : "off");
  std::vector<std::string> refused;
  if (accepted.baud != wanted.baud)
    refused.push_back(std::to_string(wanted.baud) + " baud");
  if (accepted.dataBits != wanted.dataBits)
    refused.push_back(std::to_string(wanted.dataBits) + " data bits");
  if (accepted.parity != wanted.parity)
    refused.push_back("even parity");
  if (accepted.stopBits != wanted.stopBits)
    refused.push_back(std::to_string(wanted.stopBits) + " stop bit");
  if (accepted.dtr != wanted.dtr)
    refused.push_back("DTR on");
  if (accepted.rts != wanted.rts)
    refused.push_back("RTS on");
  if (refused.empty())
    return text;
  text += " (refused:";
  for (std::size_t i = 0; i < refused.size(); ++i)
    text += (i == 0 ? " " : ", ") + refused[i];
  return text + ")";
}

}  // namespace tavik
