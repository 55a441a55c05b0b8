// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app_icon.h"

#include "res/control_ids.h"

namespace tavik {

// Builds the main icon from six PNG sizes, 16 to 256 pixels; another resource number gives an
// empty icon.
QIcon IconResource(int resource) {
  QIcon icon;
  if (resource != res::kMainIcon)
    return icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/icon128_%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace tavik
