// SPDX-License-Identifier: GPL-3.0-or-later
// Which Telnet options are in force each way, and the answer owed to the server's requests,
// kept as RFC 1143 keeps them so that no request is answered twice and no answer loops: a
// request that changes nothing gets no answer. We perform (WILL) BINARY, SUPPRESS-GO-AHEAD and
// COM-PORT-OPTION; we let the server perform (DO) BINARY and SUPPRESS-GO-AHEAD; we refuse the rest.
#pragma once

#include <array>
#include <cstdint>

#include "port/serial_port.h"

namespace tavik {

class TelnetOptions {
 public:
  // Asks to perform `option` ourselves (IAC WILL) or the server to (IAC DO); nothing when it is
  // already in force or asked for.
  Bytes AskToPerform(std::uint8_t option);
  Bytes AskServerToPerform(std::uint8_t option);

  // The answer to the server's WILL, WONT, DO or DONT for `option`; empty when none is owed.
  Bytes Answer(std::uint8_t verb, std::uint8_t option);

  bool WePerform(std::uint8_t option) const { return ours_[option] == State::kYes; }
  bool ServerPerforms(std::uint8_t option) const { return servers_[option] == State::kYes; }

 private:
  enum class State : std::uint8_t { kNo, kYes, kAsked };  // kAsked: our request is unanswered
  std::array<State, 256> ours_{};
  std::array<State, 256> servers_{};
};

}  // namespace tavik
