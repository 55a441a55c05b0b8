// SPDX-License-Identifier: GPL-3.0-or-later
// Word wrapping for captions of buttons, which Qt draws on one line unless told where to break.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace tavik {

// Breaks `text` at blanks into lines no wider than `width` where a word allows it; a word
// longer than the width keeps a line of its own.
QString WrapWords(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace tavik
