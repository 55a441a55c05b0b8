// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/telnet_codec.h"

#include <utility>

#include "transports/network/telnet_protocol.h"

namespace tavik {

Bytes EscapeData(std::span<const std::uint8_t> data) {
  Bytes escaped;
  escaped.reserve(data.size());
  for (std::uint8_t byte : data) {
    escaped.push_back(byte);
    if (byte == telnet::kIac)
      escaped.push_back(telnet::kIac);
  }
  return escaped;
}

void TelnetCodec::Start() {
  Send(options_.AskToPerform(telnet::kComPortOption));
  Send(options_.AskToPerform(telnet::kBinary));
  Send(options_.AskServerToPerform(telnet::kBinary));
}

void TelnetCodec::Feed(std::span<const std::uint8_t> chunk) {
  for (std::uint8_t byte : chunk)
    ReadByte(byte);
}

Bytes TelnetCodec::TakeData() {
  return std::exchange(data_, {});
}

std::vector<TelnetEvent> TelnetCodec::TakeEvents() {
  return std::exchange(events_, {});
}

Bytes TelnetCodec::TakeOutgoing() {
  return std::exchange(outgoing_, {});
}

void TelnetCodec::ReadByte(std::uint8_t byte) {
  switch (state_) {
    case State::kData:
      if (byte == telnet::kIac)
        state_ = State::kCommand;
      else
        AddData(byte);
      return;
    case State::kCommand:
      ReadCommand(byte);
      return;
    case State::kOption:
      events_.push_back(OptionRequest{verb_, byte});
      Send(options_.Answer(verb_, byte));
      state_ = State::kData;
      return;
    case State::kSubnegotiation:
      if (byte == telnet::kIac)
        state_ = State::kSubnegotiationCommand;
      else
        AddSubnegotiationByte(byte);
      return;
    case State::kSubnegotiationCommand:
      if (byte == telnet::kSe) {
        EndSubnegotiation();
        state_ = State::kData;
      } else if (byte == telnet::kIac) {
        AddSubnegotiationByte(byte);
        state_ = State::kSubnegotiation;
      } else {
        // Any other command cannot stand inside a subnegotiation: the server has dropped it
        // unfinished, so the command is taken as one of its own.
        ReadCommand(byte);
      }
      return;
  }
}

void TelnetCodec::ReadCommand(std::uint8_t byte) {
  state_ = State::kData;
  switch (byte) {
    case telnet::kIac:
      AddData(byte);
      return;
    case telnet::kWill:
    case telnet::kWont:
    case telnet::kDo:
    case telnet::kDont:
      verb_ = byte;
      state_ = State::kOption;
      return;
    case telnet::kSb:
      subnegotiation_.clear();
      subnegotiationTooLong_ = false;
      state_ = State::kSubnegotiation;
      return;
    default:  // NOP, GA, a stray SE and the rest carry nothing for this client
      return;
  }
}

// The line's bytes pass as they are whatever the server agreed, as an RFC 2217 server passes
// them: a NUL after a CR is no padding here but a byte of the panel's (a CRC may hold 0D 00).
void TelnetCodec::AddData(std::uint8_t byte) {
  data_.push_back(byte);
}

void TelnetCodec::AddSubnegotiationByte(std::uint8_t byte) {
  if (subnegotiationTooLong_)
    return;
  if (subnegotiation_.size() == kMaxSubnegotiation) {
    subnegotiation_.clear();
    subnegotiationTooLong_ = true;
    return;
  }
  subnegotiation_.push_back(byte);
}

void TelnetCodec::EndSubnegotiation() {
  if (subnegotiationTooLong_ || subnegotiation_.empty() ||
      subnegotiation_[0] != telnet::kComPortOption)
    return;
  if (const auto reply = DecodeComPortReply(std::span(subnegotiation_).subspan(1)))
    events_.push_back(*reply);
}

void TelnetCodec::Send(const Bytes& bytes) {
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
}

}  // namespace tavik
