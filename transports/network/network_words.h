// SPDX-License-Identifier: GPL-3.0-or-later
// Every word a network port says of itself: why a name is none, why a connection failed or was
// refused, how a connection failed under a wait, and what a port without line settings runs
// with. Russian as the window and tavik-cli both show them under "Ошибка открытия порта"; the
// exchange trace's in its two languages; UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "port/serial_port.h"
#include "transports/network/port_url.h"

namespace tavik {

// What went wrong reaching a port on the network.
enum class NetworkCause {
  kBadName,           // the name is no network port's; `detail` says why (PortNameProblemText)
  kNameNotResolved,   // the server's name is not known; `detail` holds the system's words
  kRefused,           // nothing listens on that port of the server
  kNoRoute,           // no way to the server over the network; `detail`: the system's words
  kTimedOut,          // the server did not answer the connection in time
  kClosedByServer,    // the server closed the connection before any exchange
  kServerBusy,        // the server said the port is in use (`detail`: its text) and closed
  kClosedWithText,    // the server said something else (`detail`: its text) and closed
  kNotComPortServer,  // an rfc2217:// server that will not let the line be set
  kLineSetOtherwise,  // an rfc2217:// server set the line otherwise (`detail`: SetOtherwiseWords)
  kCancelled,         // the program is ending: nothing to tell
  kOther,             // anything else; `detail` says what
};

OpenFailure NetworkFailure(NetworkCause cause, const std::string& detail = {});

// The system's reasons, in the window's words: why a connection failed (an errno), why a name
// was not found (getaddrinfo's error, with errno for EAI_SYSTEM), and a lookup that ran out of
// time.
std::string SystemReason(int error);
std::string LookupReason(int lookupError, int error);
inline constexpr std::string_view kLookupTimedOut = "сервер имён не ответил вовремя";

// A line setting an rfc2217:// server set otherwise than asked, and what it set, as the failure
// names it: "9600 бод вместо 19200".
enum class LineSetting { kBaud, kDataSize, kParity, kStopSize };
std::string SetOtherwiseWords(LineSetting setting, std::uint32_t set);

// The problem with a port's name.
std::string PortNameProblemText(PortNameProblem problem);

// The description `tavik-cli ports` and the port list's tip give a network port.
std::string NetworkPortDescription(const NetworkPortName& name);

// How a network port is spoken of in the trace and under "Нет ответа".
const PortWords& NetworkPortWords(NetworkScheme scheme);

}  // namespace tavik
