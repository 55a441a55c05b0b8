// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog units to pixels, the way the Windows dialog manager measures a dialog: from the base
// units of the dialog's font, so that a template keeps its proportions whatever the font size.
#pragma once

#include <QFont>
#include <QRect>

#include "dialog_template/dialog_template.h"

namespace tavik {

struct DialogBaseUnits {
  int x = 0;  // average character width, in pixels
  int y = 0;  // character height, in pixels

  static DialogBaseUnits Of(const QFont& font);

  int ToPixelsX(int du) const;  // du * x / 4, rounded
  int ToPixelsY(int du) const;  // du * y / 8, rounded
  QRect ToPixels(const res::DialogUnits& rect) const;
};

// The dialog's font: the template's face at its point size on a 96 dpi screen, with Liberation
// Serif standing in for Times New Roman where that is not installed (same metrics).
QFont DialogFont(const res::DialogTemplate& tmpl);

}  // namespace tavik
