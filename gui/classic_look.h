// SPDX-License-Identifier: GPL-3.0-or-later
// The plain look the dialog was drawn for: grey, square, unthemed controls.
#pragma once

namespace tavik {

// Sets the application's style to Qt's Windows style (Fusion where that is missing), with the
// style's own palette. Call once, after the QApplication exists.
void UseClassicLook();

}  // namespace tavik
