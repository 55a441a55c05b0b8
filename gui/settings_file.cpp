// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

#include "files/replaced_file.h"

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

// Settings whose file keeps the owner, group and mode it had when the program started, whoever
// writes it: root running the window with a user's HOME leaves the user's file the user's. Qt
// writes the file anew beside it and renames it over; each time it has, the file is given back.
class KeptSettings final : public QSettings {
 public:
  KeptSettings(const QString& path, const std::optional<struct stat>& found)
      : QSettings(path, QSettings::IniFormat), found_(found) {}
  ~KeptSettings() override {
    sync();
    KeepOwnerAndMode();
  }
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;

  // The file behind the path (a link is followed, as Qt follows it) as it was found.
  void KeepOwnerAndMode() const {
    if (!found_)
      return;
    const int fd = ::open(QFile::encodeName(fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) &&
        (now.st_uid != found_->st_uid || now.st_gid != found_->st_gid ||
         (now.st_mode & 07777) != (found_->st_mode & 07777)))
      TakeOwnerAndMode(fd, *found_);
    ::close(fd);
  }

 protected:
  bool event(QEvent* event) override {
    const bool handled = QSettings::event(event);
    if (event->type() == QEvent::UpdateRequest)  // Qt's own write of the changes made
      KeepOwnerAndMode();
    return handled;
  }

 private:
  std::optional<struct stat> found_;  // none: there was no file yet
};

// Settings from the file, or none when something other than a regular file of a sane size stands
// there: a FIFO would hold the start up for good, a device or a huge file would be read without
// end. Such a file is never written over either.
std::unique_ptr<QSettings> OpenSettings(const QString& path) {
  const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
  struct stat info {};
  const bool found = ::stat(QFile::encodeName(path).constData(), &info) == 0;
  if (found && !S_ISREG(info.st_mode)) {
    std::fprintf(stderr,
                 "%s: %s is not a regular file: no settings are read or kept; remove it to have "
                 "them again\n",
                 program.constData(), qPrintable(path));
    return nullptr;
  }
  if (found && info.st_size > kLargestSettingsFile) {
    std::fprintf(stderr,
                 "%s: %s is larger than %lld KiB, more than settings ever take: no settings are "
                 "read or kept; remove it to have them again\n",
                 program.constData(), qPrintable(path),
                 static_cast<long long>(kLargestSettingsFile / 1024));
    return nullptr;
  }
  return std::make_unique<KeptSettings>(path, found ? std::optional(info) : std::nullopt);
}

}  // namespace

void SyncSettings(QSettings& settings) {
  settings.sync();
  if (const auto* kept = dynamic_cast<const KeptSettings*>(&settings))
    kept->KeepOwnerAndMode();
}

SettingsFile::SettingsFile(const QString& path)
    : path_(SettingsPath(path)), settings_(OpenSettings(path_)) {}

SettingsFile::~SettingsFile() = default;

}  // namespace tavik
