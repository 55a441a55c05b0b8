// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/text_wrap.h"

#include <QStringList>

namespace tavik {

// Packs words greedily, measuring each candidate line whole; runs of blanks collapse to one.
QString WrapWords(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + u' ' + word;
    // An empty line takes any word, so an overlong one puts no blank line before it.
    if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty())
    lines << line;
  return lines.join(u'\n');
}

}  // namespace tavik
