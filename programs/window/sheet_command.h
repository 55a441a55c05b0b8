// SPDX-License-Identifier: GPL-3.0-or-later
// tavik --sheet OUT --layout LAYOUT: the sheet of "Вид панели" for a layout file, drawn to a
// PNG or SVG file without a window, for tavik-cli's faces of a plant's panels (the tool itself
// stays free of Qt's GUI).
#pragma once

#include <QString>

namespace tavik {

// LAYOUT is a layout file, or "-" for standard input. The exit code: 0 drawn, 2 a layout that is
// refused (nothing written), 5 OUT could not be written; why is on standard error. Needs the
// application object.
int DrawSheetCommand(const QString& layout, const QString& out);

}  // namespace tavik
