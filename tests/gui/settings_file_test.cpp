// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file the application lends its windows: a regular file, or none yet, is read and
// kept; anything else standing in its place is never opened, and standard error says so.
#include "gui/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/file_text.h"
#include "tests/support/other_user.h"
#include "tests/support/tool_process.h"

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

// A settings file no run could have written, a sparse one of 300 MB say, is not read (which took
// seconds and hundreds of megabytes), nor written over: there are no settings, and standard error
// says why. One of the largest size taken is read.
TEST(SettingsFile, AFileLargerThanSettingsEverTakeIsLeftAloneWithAWord) {
  const struct {
    const char* name;
    long long size;
    bool used;
  } cases[] = {
      {"the largest taken", kLargestSettingsFile, true},
      {"a byte larger", kLargestSettingsFile + 1, false},
      {"300 MB", 300LL << 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavik.conf"));
    const QByteArray name = QFile::encodeName(path);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.write("[ports]\nlast=/dev/ttyS1\n") > 0);
    }
    ASSERT_EQ(::truncate(name.constData(), c.size), 0);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);

    ::testing::internal::CaptureStderr();
    {
      const SettingsFile settings(path);
      const std::string said = ::testing::internal::GetCapturedStderr();
      if (c.used) {
        ASSERT_NE(settings.Settings(), nullptr);
        EXPECT_EQ(settings.Settings()->value(QStringLiteral("ports/last")).toString(),
                  QStringLiteral("/dev/ttyS1"));
        EXPECT_EQ(said, "");
        continue;
      }
      EXPECT_EQ(settings.Settings(), nullptr);
      EXPECT_THAT(said, HasSubstr(path.toStdString() + " is larger than 1024 KiB"));
    }
    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size) << "never written over";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

// Root running the window with a user's HOME writes the user's settings file, or the file a link
// there names: it stays the user's, with its mode, however the settings are written out (by the
// windows at once, by Qt on its own once changed, at the end of the run).
TEST(SettingsFile, AUsersFileStaysTheUsersWhenRootWritesIt) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root writes another user's file";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const std::filesystem::path home = forAll.path() / "home";
  std::filesystem::create_directories(home);
  ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  // The user's own file, made by the user: mode 0600 from the user's umask.
  const std::string own = (home / "own.conf").string();
  const auto made =
      testing::ToolProcess(testing::AsNobody({"/bin/sh", "-c",
                                              "umask 077; printf '[ports]\\nlast=/dev/ttyS1\\n' "
                                              "> \"$0\"",
                                              own}))
          .Finish();
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string link = (home / "tavik.conf").string();
  std::filesystem::create_symlink(own, link);

  using Write = std::function<void(QSettings&)>;
  const struct {
    const char* name;
    Write write;
  } writes[] = {
      {"at once", [](QSettings& settings) { SyncSettings(settings); }},
      {"by Qt once changed", [](QSettings&) { QCoreApplication::processEvents(); }},
  };
  for (const std::string& path : {own, link}) {
    for (const auto& w : writes) {
      SCOPED_TRACE(std::string(path == link ? "through a link, " : "") + w.name);
      const auto check = [&](const QString& value) {
        struct stat info {};
        ASSERT_EQ(::stat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody->pw_uid);
        EXPECT_EQ(info.st_gid, nobody->pw_gid);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
        EXPECT_THAT(testing::FileText(own), HasSubstr(value.toStdString()));
      };
      {
        const SettingsFile settings(QString::fromStdString(path));
        ASSERT_NE(settings.Settings(), nullptr);
        settings.Settings()->setValue(QStringLiteral("ports/last"), QStringLiteral("/dev/ttyS2"));
        w.write(*settings.Settings());
        check(QStringLiteral("/dev/ttyS2"));
        settings.Settings()->setValue(QStringLiteral("ports/last"), QStringLiteral("/dev/ttyS3"));
      }  // the end of the run writes the last change
      check(QStringLiteral("/dev/ttyS3"));
    }
  }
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
