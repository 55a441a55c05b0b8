// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/replacing_save.h"

#include <sys/stat.h>

#include <cerrno>

#include <QFile>
#include <QSaveFile>

#include "files/file_error_text.h"
#include "files/replaced_file.h"

namespace tavik {

namespace {

// By the errno the failed call left, or Qt's own words when it left none.
std::string Reason(int error, const QFileDevice& file) {
  return error != 0 ? FileErrorText(error) : file.errorString().toStdString();
}

}  // namespace

std::optional<std::string> SaveReplacing(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    return Reason(errno, file);
  struct stat replaced {};
  if (::stat(QFile::encodeName(path).constData(), &replaced) == 0)
    TakeOwnerAndMode(file.handle(), replaced);
  errno = 0;
  file.write(content);
  // The write's failure (a full disk) is kept for the commit, which then removes the new file.
  if (!file.commit())
    return Reason(errno, file);
  return std::nullopt;
}

}  // namespace tavik
