// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's face drawn with a painter, the same for the window's view and for the sheet that
// goes to paper or to a file: every screen in force side by side, in rows when they do not fit,
// each line its name, a sample reading and its unit. Drawn in vectors, so it stays crisp at any
// scale and in SVG and PDF.
#pragma once

#include <QList>
#include <QPalette>
#include <QRectF>

#include "layout/panel_face.h"

class QPainter;

namespace tavik {

inline constexpr int kNoScreenMarked = -1;

// Draws `face` as large as fits in `area`, with the screen `marked` (from 0) in the palette's
// highlight, and returns where each screen went on the painter's device.
QList<QRectF> PaintPanelFace(QPainter& painter, const QRectF& area, const PanelFace& face,
                             int marked, const QPalette& palette);

// The caption that says the readings are made up.
QString SampleCaption();

}  // namespace tavik
