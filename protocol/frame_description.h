// SPDX-License-Identifier: GPL-3.0-or-later
// What the bytes on the line are, in words for the exchange trace: the window's Russian or the
// tools' English, the hex and the numbers the same in both. Information only: replies are taken or
// refused by the exchanges' own rules, never by what is said here.
#pragma once

#include <span>
#include <string>

#include "port/serial_port.h"
#include "text/words.h"

namespace tavik {

// A frame this program sends: "names frame, payload 97 bytes", "read request", ...; in the
// window's words "кадр названий, данные 97 байт", "запрос чтения".
std::string DescribeSentFrame(std::span<const std::uint8_t> frame, Language language);

// A reply: its kind and payload length when it is a well-formed frame (address, length and CRC
// agree), otherwise why it is none.
std::string DescribeReply(std::span<const std::uint8_t> bytes, Language language);

// The settings a port accepted, and those of the panel's it refused:
// "19200 baud 8E1, DTR on, RTS on" or "19200 baud 8N1, DTR on, RTS on (refused: even parity)";
// "19200 бод 8N1, DTR вкл., RTS вкл. (порт не принял: чётность E)".
std::string DescribeSettings(const LineSettings& accepted, Language language);
// The line an open port runs: its settings as above, or, for a port with none to report, its own
// words for why.
std::string DescribeLine(const SerialPort& port, Language language);

}  // namespace tavik
