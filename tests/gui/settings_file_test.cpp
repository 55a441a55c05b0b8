// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file the application lends its windows: a regular file, or none yet, is read and
// kept; anything else standing in its place is never opened, and standard error says so.
#include "gui/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <string>

namespace tavik {
namespace {

using ::testing::HasSubstr;

struct PlaceCase {
  const char* name;
  std::function<QString(const QTemporaryDir& dir)> make;  // the path, with what stands there
  bool used;
};

QString Made(const QTemporaryDir& dir, const std::function<bool(const QString& path)>& make) {
  const QString path = dir.filePath(QStringLiteral("tavik.conf"));
  EXPECT_TRUE(make(path));
  return path;
}

TEST(SettingsFile, ARegularFileOrNoneYetIsUsedAndAnythingElseIsLeftAloneWithAWord) {
  const PlaceCase cases[] = {
      {"no file yet",
       [](const auto& dir) { return Made(dir, [](const QString&) { return true; }); }, true},
      {"a regular file",
       [](const auto& dir) {
         return Made(dir, [](const QString& path) {
           QFile file(path);
           return file.open(QIODevice::WriteOnly) && file.write("[ports]\nlast=/dev/ttyS1\n") > 0;
         });
       },
       true},
      {"a FIFO",
       [](const auto& dir) {
         return Made(dir, [](const QString& path) {
           return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         });
       },
       false},
      {"a folder",
       [](const auto& dir) {
         return Made(dir, [](const QString& path) { return QDir().mkdir(path); });
       },
       false},
      {"a device", [](const auto&) { return QStringLiteral("/dev/null"); }, false},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = c.make(dir);
    ::testing::internal::CaptureStderr();
    const SettingsFile settings(path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.Path(), path) << "kept work goes beside it either way";
    if (c.used) {
      ASSERT_NE(settings.Settings(), nullptr);
      EXPECT_EQ(settings.Settings()->fileName(), path);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(settings.Settings(), nullptr);
      EXPECT_THAT(said, HasSubstr(path.toStdString() + " is not a regular file"));
    }
  }
}

TEST(SettingsFile, ARegularFileIsReadAsTheLastRunLeftIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tavik.conf"));
  {
    const SettingsFile last(path);
    last.Settings()->setValue(QStringLiteral("ports/last"), QStringLiteral("/dev/ttyS1"));
  }
  const SettingsFile next(path);
  ASSERT_NE(next.Settings(), nullptr);
  EXPECT_EQ(next.Settings()->value(QStringLiteral("ports/last")).toString(),
            QStringLiteral("/dev/ttyS1"));
}

TEST(SettingsFile, WithoutAPathItIsTheUsersOwnNamedByTheApplication) {
  const QString organization = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(QStringLiteral("tavik"));
  QCoreApplication::setApplicationName(QStringLiteral("tavik"));
  const SettingsFile users;
  EXPECT_EQ(users.Path(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/tavik/tavik.conf"));
  QCoreApplication::setOrganizationName(organization);
  QCoreApplication::setApplicationName(application);
}

}  // namespace
}  // namespace tavik
