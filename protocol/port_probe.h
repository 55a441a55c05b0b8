// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a panel answers on a port, found with the read request alone: it changes nothing on a
// panel, so any port may be asked. A port another program holds is refused by its open, untouched;
// one that opens is closed with its settings put back, as after any exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "port/clock.h"
#include "port/serial_port.h"
#include "protocol/exchange_log.h"
#include "protocol/layout_codec.h"

namespace tavik {

// How long a probe waits for a reply unless told otherwise: a panel answers at once, and its
// reply takes about 60 ms at 19200 baud.
inline constexpr std::uint32_t kProbeWaitMs = 1000;

struct ProbeResult {
  enum class Status {
    kPanel,        // a panel's read reply came back: `reply`
    kSilent,       // nothing came back within the wait
    kNotAPanel,    // something came back that is no panel's reply: `bytes`, `why`
    kHeld,         // another program holds the port: `failure` (its holder among it)
    kOpenFailed,   // the port did not open for any other reason: `failure`
    kInterrupted,  // the program was asked to end before the port was known
  };
  // What was wrong with an answer that is no panel's reply.
  enum class Fault { kNotAFrame, kBadCrc, kNotARead, kUndecodable, kEndless, kCutShort };

  std::string port;
  Status status = Status::kInterrupted;
  std::optional<ReadReply> reply = std::nullopt;
  std::size_t bytes = 0;
  Fault fault = Fault::kNotAFrame;
  OpenFailure failure = {};
  std::uint32_t elapsedMs = 0;  // from the open to the verdict
};

// Asks `name` once, waiting at most `waitMs` for the reply to start. Everything that crosses the
// port goes to `log`, which a probe must have to itself.
ProbeResult ProbePort(PortProvider& ports, Clock& clock, const std::string& name,
                      std::uint32_t waitMs, ExchangeLog& log);

}  // namespace tavik
