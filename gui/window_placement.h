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

// A frame of `size` beside the dialog that covers neither it nor any of `others` (the other
// windows open beside it) where `screen` has room: beside the dialog as BesideOnScreen places it,
// else beside one of the others, else below or above the dialog; without room anywhere, as
// BesideOnScreen places it. Never larger than the screen.
QRect PlaceBeside(const QRect& dialog, const QList<QRect>& others, QSize size, int narrowest,
                  const QRect& screen);

// A remembered frame on the screens present: on the screen that shows most of it (the first, when
// none does), no larger than that screen and moved wholly onto it.
QRect ClampedToScreens(const QRect& frame, const QList<QRect>& screens);

}  // namespace tavik
