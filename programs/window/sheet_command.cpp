// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/window/sheet_command.h"

#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "files/layout_file.h"
#include "files/layout_load.h"
#include "gui/panel_sheet.h"

namespace tavik {

namespace {

// At most one byte more than a layout file may hold, so that a longer one is told apart.
std::optional<std::string> ReadBounded(const QString& path) {
  QFile file;
  if (path == QStringLiteral("-")) {
    // QFile does not own a FILE* it is handed, so stdin stays open when the local file object
    // goes.
    if (!file.open(stdin, QIODevice::ReadOnly))
      return std::nullopt;
  } else {
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
      return std::nullopt;
  }
  // A file of exactly kMaxLayoutFileBytes comes back whole; any longer one comes back cut at one
  // byte above that limit.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxLayoutFileBytes) + 1);
  return bytes.toStdString();
}

}  // namespace

// Reading, parsing and drawing run in that order and each failure returns at once, so the output
// path is not touched until the layout has loaded.
int DrawSheetCommand(const QString& layoutPath, const QString& out) {
  const std::string name =
      layoutPath == QStringLiteral("-") ? "<stdin>" : layoutPath.toLocal8Bit().toStdString();
  const auto text = ReadBounded(layoutPath);
  if (!text) {
    std::cerr << "tavik: " << name << ": cannot be read\n";
    return 2;
  }
  PanelLayout layout;
  try {
    // Only LayoutFileError becomes exit code 2; another exception would pass through to the
    // caller.
    layout = LoadLayoutText(*text, name);
  } catch (const LayoutFileError& error) {
    std::cerr << "tavik: " << error.what() << '\n';
    return 2;
  }
  if (const auto why = SaveSheetImage(out, {layout, {}})) {
    std::cerr << "tavik: " << out.toLocal8Bit().toStdString() << ": " << why->toStdString() << '\n';
    return 5;
  }
  return 0;
}

}  // namespace tavik
