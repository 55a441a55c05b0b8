// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader reads it, where Qt's own reading falls short: the drop-down lists
// named by their labels (Qt names them by the entry they show), the screen buttons as the radio
// buttons they are, and the view of the panel's face read screen by screen and line by line.
#pragma once

namespace tavik {

// Once, after the application object exists and before the window is shown.
void InstallAccessibility();

// Set true on a push button drawn for a radio button, so that it is read as one.
inline constexpr char kRadioProperty[] = "tavikRadioButton";

}  // namespace tavik
