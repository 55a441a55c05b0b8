// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file could not be read or written, in the window's language whatever the locale: the
// errors a layout file meets, by their errno, and the system's own words for any other.
#pragma once

#include <string>

namespace tavik {

// "Нет доступа: у вас нет прав на этот файл или папку." UTF-8.
std::string FileErrorText(int error);

}  // namespace tavik
