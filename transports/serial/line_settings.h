// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings the panel needs, applied one at a time for a port that refuses some of them
// (a pseudo-terminal has no parity): it keeps the ones it accepts and the exchange goes on.
#pragma once

#include <termios.h>

class QSerialPort;

namespace tavik {

// Raw mode, 19200 baud, 8 data bits, even parity, 1 stop bit, no flow control, each applied on
// its own to the terminal `fd`. Returns false when the settings cannot even be read.
bool ApplyLineSettingsOneByOne(int fd, termios& accepted);

// Sets `port` (not yet open) to the line settings in `tio`, so that opening it changes nothing
// the port has refused.
void UseLineSettings(QSerialPort& port, const termios& tio);

}  // namespace tavik
