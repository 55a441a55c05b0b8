// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli: the panel's exchanges from a shell, on the same link code as the window.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "port/clock.h"
#include "port/serial_port.h"
#include "protocol/exchange_log.h"

namespace tavik::cli {

// Exit codes a script can tell apart.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoReply = 1;   // no reply, or a reply that cannot be decoded
inline constexpr int kExitBadInput = 2;  // a bad file or argument; nothing was sent
// The port cannot be opened: missing, held, no permission.
inline constexpr int kExitPortFailed = 3;
inline constexpr int kExitMismatch = 4;      // --verify read back something else
inline constexpr int kExitOutputFailed = 5;  // the layout was read but could not be written out
// A stop signal ended the command, the port closed; the program then ends by that signal.
inline constexpr int kExitInterrupted = 130;

// Everything the tool touches outside itself, so that tests can stand in for it.
struct Context {
  PortProvider& ports;
  Clock& clock;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Standard input as a descriptor, read directly so that a signal ends a read that waits; -1
  // reads `in` instead.
  int inDescriptor = -1;
  // Standard output as a descriptor, to tell a terminal, where progress is shown in place; -1 for
  // none.
  int outDescriptor = -1;
  // Every port a command opens is traced into it; --trace prints what it receives.
  ExchangeLog log{};
};

// Runs one command line (without the program's name) and returns the exit code.
int Run(const std::vector<std::string>& args, Context& context);

}  // namespace tavik::cli
