// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange log as a file: the name offered for it and the atomic write of its lines.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace tavik {

// tavik-YYYYMMDD-HHMMSS.log, at `when`: names that sort by time and never repeat in a session.
QString DefaultLogFileName(const QDateTime& when);

// Writes the lines, UTF-8, each ended by '\n', as a layout file is saved (gui/replacing_save.h), so
// that a failed save leaves an older file whole. The reason, in the window's words, when it failed.
std::optional<std::string> WriteLogFile(const QString& path, const QStringList& lines);

}  // namespace tavik
