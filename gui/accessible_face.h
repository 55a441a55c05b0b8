// SPDX-License-Identifier: GPL-3.0-or-later
// The view of the panel's face as a screen reader reads it: each screen, the one the panel
// shows now said so, and in each its lines, the parameter and its unit; a screen's action shows
// it in the dialog, as a click on it does.
#pragma once

#include <QAccessible>

namespace tavik {

class PanelFaceWidget;

QAccessibleInterface* MakeAccessibleFace(PanelFaceWidget* face);

// Tells a screen reader that the face or the screen shown now has changed.
void FaceChanged(PanelFaceWidget* face);

}  // namespace tavik
