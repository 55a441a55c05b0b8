// SPDX-License-Identifier: GPL-3.0-or-later
// Work kept across an end at which no question can be asked: a stop signal (the session ending,
// kill, Ctrl+C in the terminal that started the window) ends the program without the save
// question, so the layout not yet saved goes to a file beside the settings, and the next start
// offers it back.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace tavik {

class RecoveryFile {
 public:
  // The recovery file beside the settings file.
  static RecoveryFile BesideSettings(const QString& settingsFile);

  // Writes the layout file text, replacing any earlier one whole. False when it cannot.
  bool Keep(const std::string& text) const;
  // The text kept; nullopt when there is none to take (none at all, or anything but a regular
  // file of the size a layout file has).
  std::optional<std::string> Read() const;
  // Once the user has decided: the kept work is offered once.
  void Remove() const;

  const QString& path() const { return path_; }

 private:
  explicit RecoveryFile(QString path) : path_(std::move(path)) {}
  QString path_;
};

}  // namespace tavik
