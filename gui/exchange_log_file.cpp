// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/exchange_log_file.h"

#include <QFileInfo>

#include "gui/replacing_save.h"
#include "gui/window_words.h"
#include "protocol/frame_capture.h"

namespace tavik {

// Turns the exchange log into a file, as plain text or as a capture. Both writers build the whole
// content in memory and hand it to SaveReplacing in one call, so an empty result means the save
// succeeded. The caller chooses between them by the path's suffix.
QString DefaultLogFileName(const QDateTime& when) {
  return QString::fromUtf8(words::file_names::kLog)
             .arg(when.toString(QString::fromUtf8(words::file_names::kLogTimeFormat))) +
         QStringLiteral(".log");
}

std::optional<std::string> WriteLogFile(const QString& path, const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) {
    text += line.toUtf8();
    text += '\n';
  }
  return SaveReplacing(path, text);
}

bool IsCaptureFileName(const QString& path) {
  // suffix() is what follows the last dot: a.b.PCAPNG is a capture, while trace.pcapng.log is a
  // log.
  return QFileInfo(path).suffix().compare(QStringLiteral("pcapng"), Qt::CaseInsensitive) == 0;
}

std::optional<std::string> WriteCaptureFile(const QString& path,
                                            const std::vector<TraceEntry>& entries,
                                            const std::string& application) {
  FrameCapture capture(application);
  for (const TraceEntry& entry : entries)
    capture.Take(entry, entry.port);
  const std::string file = capture.Pcapng();
  // The length goes along because a capture is binary: without it the array would end at the first
  // zero byte.
  return SaveReplacing(path, QByteArray(file.data(), static_cast<qsizetype>(file.size())));
}

}  // namespace tavik
