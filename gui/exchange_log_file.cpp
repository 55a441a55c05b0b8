// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/exchange_log_file.h"

#include <cerrno>

#include <QSaveFile>

#include "files/file_error_text.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

// By the errno the failed call left, or Qt's own words when it left none.
std::string Reason(int error, const QFileDevice& file) {
  return error != 0 ? FileErrorText(error) : file.errorString().toStdString();
}

}  // namespace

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
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    return Reason(errno, file);
  errno = 0;
  file.write(text);
  if (!file.commit())
    return Reason(errno, file);
  return std::nullopt;
}

}  // namespace tavik
