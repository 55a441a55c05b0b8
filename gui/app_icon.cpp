// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app_icon.h"

#include <QDir>
#include <QImageReader>

#include "dialog_template/control_ids.h"

namespace tavik {

QIcon IconResource(int resource) {
  QIcon icon;
  if (resource != res::kMainIcon)
    return icon;
  // Every size dialog_template/CMakeLists.txt embeds, each at its own size.
  const QDir icons(QStringLiteral(":/icons"));
  for (const QString& name : icons.entryList({QStringLiteral("icon128_*.png")}, QDir::Files)) {
    const QString file = icons.filePath(name);
    icon.addFile(file, QImageReader(file).size());
  }
  return icon;
}

}  // namespace tavik
