// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/exchange_log_file.h"

#include "gui/replacing_save.h"
#include "gui/window_words.h"

namespace tavik {

QString DefaultLogFileName(const QDateTime& when) {
  return QString::fromUtf8(words::file_names::kLog)
             .arg(when.toString(QString::fromUtf8(words::file_names::kLogTimeFormat))) +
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
