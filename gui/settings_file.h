// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file the windows keep what they remember in (the folders used last, the port, where
// the windows beside the dialog stood): the user's own, ~/.config/tavik/tavik.conf, or one a test
// gives. The application makes it once and lends it to every window that keeps something.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace tavik {

// No settings file is larger: a larger one is taken for no settings file.
inline constexpr long long kLargestSettingsFile = 1 << 20;

class SettingsFile final {
 public:
  // `path`: empty for the user's own. Something other than a regular file standing there is never
  // opened, since a FIFO would hold the start up for good and a device would be read without end,
  // nor is a file over kLargestSettingsFile: there are no settings then, none are written over
  // it, and standard error says why. The file keeps its owner, group and mode whoever writes it.
  explicit SettingsFile(const QString& path = {});
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  const QString& Path() const { return path_; }
  // None when the file is no regular file.
  QSettings* Settings() const { return settings_.get(); }

 private:
  QString path_;
  std::unique_ptr<QSettings> settings_;
};

// Writes the settings out now, the settings file keeping its owner, group and mode.
void SyncSettings(QSettings& settings);

}  // namespace tavik
