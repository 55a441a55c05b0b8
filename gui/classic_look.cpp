// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/classic_look.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace tavik {

// Tries the style named Windows, then Fusion, and changes nothing if neither can be made; the
// palette is set after the style it comes from.
void UseClassicLook() {
  QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
  if (style == nullptr)
    style = QStyleFactory::create(QStringLiteral("Fusion"));
  if (style == nullptr)
    return;
  QApplication::setStyle(style);  // the application takes ownership
  QApplication::setPalette(style->standardPalette());
}

}  // namespace tavik
