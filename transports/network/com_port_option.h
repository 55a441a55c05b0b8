// SPDX-License-Identifier: GPL-3.0-or-later
// RFC 2217's COM-PORT-OPTION from the client's side: the subnegotiations that set the server's
// line and purge its buffers, and the server's replies, which carry the client's command + 100
// and the value the server now holds (or its refusal of a value).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "port/serial_port.h"

namespace tavik {

enum class ComPortCommand : std::uint8_t {
  kSignature = 0,
  kSetBaudRate = 1,
  kSetDataSize = 2,
  kSetParity = 3,
  kSetStopSize = 4,
  kSetControl = 5,
  kNotifyLineState = 6,
  kNotifyModemState = 7,
  kFlowControlSuspend = 8,
  kFlowControlResume = 9,
  kSetLineStateMask = 10,
  kSetModemStateMask = 11,
  kPurgeData = 12,
};

inline constexpr std::uint8_t kComPortReplyOffset = 100;

enum class ComPortParity : std::uint8_t {
  kAsk = 0,
  kNone = 1,
  kOdd = 2,
  kEven = 3,
  kMark = 4,
  kSpace = 5
};
enum class ComPortStopSize : std::uint8_t { kAsk = 0, kOne = 1, kTwo = 2, kOneAndHalf = 3 };
enum class ComPortControl : std::uint8_t {
  kNoFlowControl = 1,
  kDtrOn = 8,
  kDtrOff = 9,
  kRtsOn = 11,
  kRtsOff = 12,
};
enum class ComPortPurge : std::uint8_t { kReceiveBuffer = 1, kTransmitBuffer = 2, kBoth = 3 };

// The line state's bits a NOTIFY-LINESTATE carries and SET-LINESTATE-MASK asks for.
namespace line_state {
inline constexpr std::uint8_t kBreak = 0x10;
inline constexpr std::uint8_t kFramingError = 0x08;
inline constexpr std::uint8_t kParityError = 0x04;
inline constexpr std::uint8_t kOverrunError = 0x02;
// The errors and the break: what a technician needs to hear of. The rest (data ready, the
// transmitter's registers empty) would come with every byte.
inline constexpr std::uint8_t kErrors = kBreak | kFramingError | kParityError | kOverrunError;
}  // namespace line_state

// IAC SB COM-PORT-OPTION command value... IAC SE, every 0xFF after the option doubled.
Bytes ComPortRequest(ComPortCommand command, std::span<const std::uint8_t> value);

Bytes SetBaudRate(std::uint32_t baud);  // 0 asks for the current rate
Bytes SetDataSize(std::uint8_t bits);   // 0 asks for the current size
Bytes SetParity(ComPortParity parity);
Bytes SetStopSize(ComPortStopSize stopSize);
Bytes SetControl(ComPortControl control);
Bytes PurgeData(ComPortPurge purge);
Bytes SetLineStateMask(std::uint8_t mask);

// The errors and the break a NOTIFY-LINESTATE's value reports.
LineReport LineReportOf(std::uint8_t lineState);

// A server's reply: which of the client's commands it answers and the value it carries (a baud
// rate's four bytes big-endian, one byte for the others). A signature's text is in `text`.
struct ComPortReply {
  ComPortCommand command = ComPortCommand::kSignature;
  std::uint32_t value = 0;
  Bytes text;
  friend bool operator==(const ComPortReply&, const ComPortReply&) = default;
};

// The reply in the body of a COM-PORT-OPTION subnegotiation (after the option byte, doubled
// 0xFF already undone); nullopt for a code no server sends a client or a value of the wrong size.
std::optional<ComPortReply> DecodeComPortReply(std::span<const std::uint8_t> body);

}  // namespace tavik
