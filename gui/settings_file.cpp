// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/settings_file.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

namespace tavik {

namespace {

// The file the settings live in, the user's own when none is given.
QString SettingsPath(const QString& given) {
  if (!given.isEmpty())
    return given;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
         QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
         QStringLiteral(".conf");
}

// Settings from the file, or none when something other than a regular file stands there.
std::unique_ptr<QSettings> OpenSettings(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
    std::fprintf(stderr,
                 "%s: %s is not a regular file: no settings are read or kept; remove it to have "
                 "them again\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(path));
    return nullptr;
  }
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

}  // namespace

SettingsFile::SettingsFile(const QString& path)
    : path_(SettingsPath(path)), settings_(OpenSettings(path_)) {}

SettingsFile::~SettingsFile() = default;

}  // namespace tavik
