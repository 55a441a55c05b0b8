// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange log as a file: the name offered for it and the atomic write of its lines, or of
// its frames as a capture Wireshark opens (protocol/frame_capture.h).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "protocol/exchange_log.h"

namespace tavik {

// tavik-YYYYMMDD-HHMMSS.log, at `when`: names that sort by time and never repeat in a session.
QString DefaultLogFileName(const QDateTime& when);

// Writes the lines, UTF-8, each ended by '\n', as a layout file is saved (gui/replacing_save.h), so
// that a failed save leaves an older file whole. The reason, in the window's words, when it failed.
std::optional<std::string> WriteLogFile(const QString& path, const QStringList& lines);

// Whether `path` names a capture (.pcapng, in any letters) rather than a log.
bool IsCaptureFileName(const QString& path);
// Writes the frames sent and replies received among `entries`, each on its port, as a pcapng
// capture made by `application`, saved as the log is.
std::optional<std::string> WriteCaptureFile(const QString& path,
                                            const std::vector<TraceEntry>& entries,
                                            const std::string& application);

}  // namespace tavik
