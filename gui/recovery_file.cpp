// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/recovery_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "files/layout_file.h"

namespace tavik {

// Keeps one text in recovery.json in the settings file's directory: for /a/tavik.conf that is
// /a/recovery.json. Keep replaces the file, Read returns its bytes or nullopt, and Remove deletes
// it; they share only the path, so each call looks at the disk anew.
RecoveryFile RecoveryFile::BesideSettings(const QString& settingsFile) {
  return RecoveryFile(QFileInfo(settingsFile).dir().filePath(QStringLiteral("recovery.json")));
}

bool RecoveryFile::Keep(const std::string& text) const {
  // QSaveFile creates no missing directories, so opening would fail where the settings directory
  // does not exist yet.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.data(), static_cast<qint64>(text.size()));
  // A failed write also makes commit return false, leaving the earlier file in place.
  return file.commit();
}

std::optional<std::string> RecoveryFile::Read() const {
  const QFileInfo info(path_);
  // Not followed through a link, never a FIFO that would hold the start up.
  if (!info.exists() || info.isSymLink() || !info.isFile() ||
      info.size() > static_cast<qint64>(kMaxLayoutFileBytes))
    return std::nullopt;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray text = file.read(static_cast<qint64>(kMaxLayoutFileBytes));
  return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

void RecoveryFile::Remove() const {
  QFile::remove(path_);
}

}  // namespace tavik
