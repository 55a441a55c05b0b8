// SPDX-License-Identifier: GPL-3.0-or-later
// The modal message box of the program on Qt: text, caption, icon and an OK button.
#pragma once

#include <functional>

#include "window_seam/window.h"

class QWidget;

namespace tavik {

// Shows a box and returns when it has been closed. The window takes one of these, so that tests
// can record boxes instead of showing them.
using BoxPresenter = std::function<void(QWidget& parent, const UnicodeText& text,
                                        const Text& caption, BoxIcon icon)>;

// A QMessageBox run modally over `parent`. Its nested event loop keeps timers and painting going.
void ShowMessageBox(QWidget& parent, const UnicodeText& text, const Text& caption, BoxIcon icon);

}  // namespace tavik
