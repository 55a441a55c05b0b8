// SPDX-License-Identifier: GPL-3.0-or-later
// Where a second window of the program goes: beside the dialog, and never where no screen shows
// it. Rectangles are the windows' frames, as the window manager draws them.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tavik {

// Whether enough of the window lies on one of the screens for the user to grab and move it.
bool ShowsOnAScreen(const QRect& frame, const QList<QRect>& screens);

// A frame of `size` beside `neighbour`, tops level, on `screen`: whole to its right, else whole to
// its left, else narrowed, to the right while at least `narrowest` wide fits there, else to the
// left, else against the screen's right edge over the neighbour. Never larger than the screen.
QRect BesideOnScreen(const QRect& neighbour, QSize size, int narrowest, const QRect& screen);

}  // namespace tavik
