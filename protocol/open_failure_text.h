// SPDX-License-Identifier: GPL-3.0-or-later
// Why a port did not open, in the words the window's box and tavik-cli both show under
// "Ошибка открытия порта". UTF-8.
#pragma once

#include <string>

#include "port/serial_port.h"

namespace tavik {

// One line naming the cause and, where the user can act, what to do.
std::string OpenFailureText(const OpenFailure& failure);

}  // namespace tavik
