// SPDX-License-Identifier: GPL-3.0-or-later
// A port that tells the exchange log everything that crosses it: the open and the settings it
// accepted, each frame written, each reply read, each wait's end, what was thrown away before a
// frame went out, and the close. It passes every operation on unchanged.
#pragma once

#include <memory>
#include <string>

#include "port/serial_port.h"
#include "protocol/exchange_log.h"

namespace tavik {

std::unique_ptr<SerialPort> TracePort(std::unique_ptr<SerialPort> port, const std::string& name,
                                      ExchangeLog& log);

// Opens a port for one exchange, traced from its open: the log forgets the last exchange's wait,
// and a port that does not open leaves its reason in the log as well as in `failure`.
std::unique_ptr<SerialPort> OpenTracedPort(PortProvider& ports, const std::string& name,
                                           ExchangeLog& log, OpenFailure& failure);

}  // namespace tavik
