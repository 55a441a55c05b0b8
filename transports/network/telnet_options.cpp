// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/telnet_options.h"

#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

bool WeMayPerform(std::uint8_t option) {
  return option == telnet::kBinary || option == telnet::kSuppressGoAhead ||
         option == telnet::kComPortOption;
}

bool ServerMayPerform(std::uint8_t option) {
  return option == telnet::kBinary || option == telnet::kSuppressGoAhead;
}

Bytes Command(std::uint8_t verb, std::uint8_t option) {
  return {telnet::kIac, verb, option};
}

}  // namespace

Bytes TelnetOptions::AskToPerform(std::uint8_t option) {
  if (ours_[option] != State::kNo)
    return {};
  ours_[option] = State::kAsked;
  return Command(telnet::kWill, option);
}

Bytes TelnetOptions::AskServerToPerform(std::uint8_t option) {
  if (servers_[option] != State::kNo)
    return {};
  servers_[option] = State::kAsked;
  return Command(telnet::kDo, option);
}

// We never ask to turn an option off, so only the enabling side of RFC 1143 can be waiting.
Bytes TelnetOptions::Answer(std::uint8_t verb, std::uint8_t option) {
  const bool serverSide = verb == telnet::kWill || verb == telnet::kWont;
  const bool wantsOn = verb == telnet::kWill || verb == telnet::kDo;
  State& state = serverSide ? servers_[option] : ours_[option];
  const bool allowed = serverSide ? ServerMayPerform(option) : WeMayPerform(option);
  const std::uint8_t yes = serverSide ? telnet::kDo : telnet::kWill;
  const std::uint8_t no = serverSide ? telnet::kDont : telnet::kWont;
  if (wantsOn) {
    switch (state) {
      case State::kYes:
        return {};
      case State::kAsked:  // the server agrees to what we asked for
        state = State::kYes;
        return {};
      case State::kNo:
        if (!allowed)
          return Command(no, option);
        state = State::kYes;
        return Command(yes, option);
    }
  }
  // Turning off: a refusal of what we asked needs no answer, giving up what was on needs one.
  const State was = state;
  state = State::kNo;
  return was == State::kYes ? Command(no, option) : Bytes{};
}

}  // namespace tavik
