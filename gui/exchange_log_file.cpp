// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/exchange_log_file.h"

#include "gui/replacing_save.h"

namespace tavik {

QString DefaultLogFileName(const QDateTime& when) {
  return QStringLiteral("tavik-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
         QStringLiteral(".log");
}

std::optional<std::string> WriteLogFile(const QString& path, const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) {
    text += line.toUtf8();
    text += '\n';
  }
  return SaveReplacing(path, text);
}

}  // namespace tavik
