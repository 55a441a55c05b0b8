// SPDX-License-Identifier: GPL-3.0-or-later
// A panel behind a network server, as a port: socket:// passes the bytes as they are and leaves
// the line to the server's configuration; rfc2217:// speaks Telnet with the COM-PORT-OPTION,
// sets the panel's line settings and holds the server's answers to them, and purges the server's
// receive buffer before every frame. Whatever a server sends or leaves unread, every call returns
// within a bounded time having kept a bounded amount.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "port/clock.h"
#include "port/serial_port.h"
#include "transports/network/port_url.h"
#include "transports/network/tcp_connect.h"

namespace tavik {

// How long an rfc2217:// server has to agree to the COM-PORT-OPTION and answer the settings.
inline constexpr std::uint32_t kNegotiationTimeoutMs = 2000;

// Connects and prepares the port; nullptr with the reason in `failure` when it cannot. Waits on
// `clock`, so that the window lives on and a cancel ends it at once. A server that says its port
// is in use right after this program's own connection to it is asked again for up to
// kBusyRetryMs.
std::unique_ptr<SerialPort> OpenNetworkPort(const NetworkPortName& name, Clock& clock,
                                            OpenFailure& failure);

// Connects anew to the same server, as OpenNetworkPort's first connection was made.
using Reconnect = std::function<Socket(Clock&, OpenFailure&)>;

// Prepares the port over a connection already made, `connectMs` after connecting began.
// `reconnect`, where given, lets a socket:// port whose server refuses it after all, right after
// this program's own previous connection, connect again and send again what it had written.
std::unique_ptr<SerialPort> OpenNetworkPortOn(Socket socket, const NetworkPortName& name,
                                              Clock& clock, std::uint32_t connectMs,
                                              OpenFailure& failure, Reconnect reconnect = {});

}  // namespace tavik
