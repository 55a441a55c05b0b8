// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 texts to and from Qt strings.
#pragma once

#include <QString>

#include "text/cp1251.h"

namespace tavik {

inline QString FromCp1251(const Text& text) {
  return QString::fromStdString(Cp1251ToUtf8(text));
}
inline Text ToCp1251(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

}  // namespace tavik
