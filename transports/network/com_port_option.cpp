// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/com_port_option.h"

#include "transports/network/telnet_codec.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

// Builds the client's COM-PORT-OPTION requests and decodes the server's replies, keeping no state
// between calls. The setters turn their value into bytes, through this helper when one byte is
// enough, and ComPortRequest adds the command and the telnet framing. DecodeComPortReply goes the
// other way, on a body already stripped of framing and escapes.
Bytes OneByte(ComPortCommand command, std::uint8_t value) {
  const std::uint8_t bytes[] = {value};
  return ComPortRequest(command, bytes);
}

}  // namespace

Bytes ComPortRequest(ComPortCommand command, std::span<const std::uint8_t> value) {
  Bytes body = {static_cast<std::uint8_t>(command)};
  body.insert(body.end(), value.begin(), value.end());
  Bytes request = {telnet::kIac, telnet::kSb, telnet::kComPortOption};
  // Only the command and value are escaped; the IAC bytes of the framing must stay single to be
  // read as telnet commands. A value byte of 255 goes out as 255 255.
  const Bytes escaped = EscapeData(body);
  request.insert(request.end(), escaped.begin(), escaped.end());
  request.insert(request.end(), {telnet::kIac, telnet::kSe});
  return request;
}

Bytes SetBaudRate(std::uint32_t baud) {
  // Most significant byte first, whatever the machine's own order: 9600 is 0x2580 and goes out as
  // 00 00 25 80.
  const std::uint8_t bytes[] = {
      static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
      static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
  return ComPortRequest(ComPortCommand::kSetBaudRate, bytes);
}

Bytes SetDataSize(std::uint8_t bits) {
  return OneByte(ComPortCommand::kSetDataSize, bits);
}

Bytes SetParity(ComPortParity parity) {
  return OneByte(ComPortCommand::kSetParity, static_cast<std::uint8_t>(parity));
}

Bytes SetStopSize(ComPortStopSize stopSize) {
  return OneByte(ComPortCommand::kSetStopSize, static_cast<std::uint8_t>(stopSize));
}

Bytes SetControl(ComPortControl control) {
  return OneByte(ComPortCommand::kSetControl, static_cast<std::uint8_t>(control));
}

Bytes PurgeData(ComPortPurge purge) {
  return OneByte(ComPortCommand::kPurgeData, static_cast<std::uint8_t>(purge));
}

Bytes SetLineStateMask(std::uint8_t mask) {
  return OneByte(ComPortCommand::kSetLineStateMask, mask);
}

LineReport LineReportOf(std::uint8_t lineState) {
  // Each flag is tested on its own, so several can be set at once: 0x14 reports a break and a
  // parity error. Other bits are ignored.
  return {.parity = (lineState & line_state::kParityError) != 0,
          .framing = (lineState & line_state::kFramingError) != 0,
          .overrun = (lineState & line_state::kOverrunError) != 0,
          .lineBreak = (lineState & line_state::kBreak) != 0};
}

std::optional<ComPortReply> DecodeComPortReply(std::span<const std::uint8_t> body) {
  // Accepts 100 to 112, which also keeps the subtraction below from going negative: 101 becomes
  // kSetBaudRate, while a bare 1 is refused.
  if (body.empty() || body[0] < kComPortReplyOffset ||
      body[0] > kComPortReplyOffset + static_cast<std::uint8_t>(ComPortCommand::kPurgeData))
    return std::nullopt;
  ComPortReply reply;
  reply.command = static_cast<ComPortCommand>(body[0] - kComPortReplyOffset);
  const auto value = body.subspan(1);
  switch (reply.command) {
    case ComPortCommand::kSignature:
      reply.text.assign(value.begin(), value.end());
      return reply;
    case ComPortCommand::kSetBaudRate:
      // With exactly four bytes, the loop below fills the 32-bit value without shifting anything
      // out: 00 00 25 80 gives 9600.
      if (value.size() != 4)
        return std::nullopt;
      for (std::uint8_t byte : value)
        reply.value = reply.value << 8 | byte;
      return reply;
    case ComPortCommand::kFlowControlSuspend:
    case ComPortCommand::kFlowControlResume:
      // These two carry no value, so any byte after the code makes the reply invalid.
      if (!value.empty())
        return std::nullopt;
      return reply;
    // All remaining commands, the line and modem state notices included, carry exactly one byte.
    default:
      if (value.size() != 1)
        return std::nullopt;
      reply.value = value[0];
      return reply;
  }
}

}  // namespace tavik
