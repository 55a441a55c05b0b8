// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet of a layout for the site's papers: what the layout puts on the panel, drawn as the
// window's view draws it, under the converter, the indication time, the line mode and the file
// the layout came from or went to. To PNG, SVG, PDF or a printer.
#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "layout/panel_layout.h"

class QPainter;
class QPrinter;
class QRectF;

namespace tavik {

struct SheetContent {
  PanelLayout layout;
  QString fileName;  // empty: the layout stands in no file
};

// A landscape A4 sheet at 150 dots an inch, the size of a PNG.
inline constexpr QSize kSheetImageSize(1754, 1240);

// The sheet on `page`, black on white whatever the window's colours.
void PaintSheet(QPainter& painter, const QRectF& page, const SheetContent& content);

// PNG or SVG by the path's suffix (PNG for any other); why not, when it was not written.
std::optional<QString> SaveSheetImage(const QString& path, const SheetContent& content);
std::optional<QString> SaveSheetPdf(const QString& path, const SheetContent& content);
// On a printer the user has set up; false when the printer could not start.
bool PrintSheet(QPrinter& printer, const SheetContent& content);

}  // namespace tavik
