// SPDX-License-Identifier: GPL-3.0-or-later
// What the bytes on the line are, in words for the exchange trace. Information only: replies are
// taken or refused by the exchanges' own rules, never by what is said here.
#pragma once

#include <span>
#include <string>

#include "port/serial_port.h"

namespace tavik {

// A frame this program sends: "names frame, payload 97 bytes", "read request", ...
std::string DescribeSentFrame(std::span<const std::uint8_t> frame);

// A reply: its kind and payload length when it is a well-formed frame (address, length and CRC
// agree), otherwise why it is none.
std::string DescribeReply(std::span<const std::uint8_t> bytes);

// The settings a port accepted, and those of the panel's it refused:
// "19200 baud 8E1, DTR on, RTS on" or "19200 baud 8N1 (refused: even parity, DTR, RTS)".
std::string DescribeSettings(const LineSettings& accepted);
// The line an open port runs: its settings as above, or, for a port with none to report, its own
// words for why.
std::string DescribeLine(const SerialPort& port);

}  // namespace tavik
