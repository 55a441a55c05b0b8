// SPDX-License-Identifier: GPL-3.0-or-later
// Every word a serial port says of itself: why it did not open, who holds it, what is wrong with
// its lock file, and how it failed under a wait. Russian, as the window and tavik-cli both show
// them under "Ошибка открытия порта"; the exchange trace's in its two languages; UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "port/serial_port.h"

namespace tavik {

// What went wrong opening a serial device.
enum class SerialCause {
  kNoPermission,         // the user may not open the device
  kHeld,                 // another program holds it
  kExclusiveUseRefused,  // its exclusive-use flag is set, and no program is seen holding it
  kNotPresent,           // there is no such device, or it has gone
  kNotSerial,            // the path names something that is not a serial port
  kNameTooLong,          // the path is too long for the name of the port's lock file
  kBadLockFile,          // the port's lock file is no lock file; `detail` names it and says how
  kOther,                // anything else; `detail` holds the system's own words
};

// The failure, worded: `detail` as its cause says; `holder`, for kHeld, the program holding the
// port where it is seen (HolderWords).
OpenFailure SerialFailure(SerialCause cause, const std::string& detail = {},
                          const std::string& holder = {});

// "minicom (процесс 1234)", or "процесс 1234" when the program's name is not known.
std::string HolderWords(const std::string& program, long pid);

// Why a lock file is none, after its path: "— символическая ссылка", "пуст", …
enum class LockFileFault { kLink, kNotRegular, kUnreadable, kTooLarge, kEmpty, kNamesNoProcess };
std::string_view LockFileFaultWords(LockFileFault fault);

// How a serial port is spoken of in the trace and under "Нет ответа".
const PortWords& SerialPortWords();

}  // namespace tavik
