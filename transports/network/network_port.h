// SPDX-License-Identifier: GPL-3.0-or-later
// A panel behind a network server, as a port: socket:// passes the bytes as they are and leaves
// the line to the server's configuration; rfc2217:// speaks Telnet with the COM-PORT-OPTION,
// sets the panel's line settings and purges the server's buffers before the first frame.
#pragma once

#include <memory>

#include "port/clock.h"
#include "port/serial_port.h"
#include "transports/network/port_url.h"

namespace tavik {

// How long an rfc2217:// server has to agree to the COM-PORT-OPTION and answer the settings.
inline constexpr std::uint32_t kNegotiationTimeoutMs = 2000;

// Connects and prepares the port; nullptr with the reason in `failure` when it cannot. Waits on
// `clock`, so that the window lives on and a cancel ends it at once.
std::unique_ptr<SerialPort> OpenNetworkPort(const NetworkPortName& name, Clock& clock,
                                            OpenFailure& failure);

}  // namespace tavik
