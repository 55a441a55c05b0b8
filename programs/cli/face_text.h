// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's face as tavik-cli show prints it: a heading with the layout's settings, then each
// screen in force with its lines' names and units in columns, as the panel will show them.
#pragma once

#include <string>

#include "layout/panel_layout.h"

namespace tavik::cli {

// UTF-8 text, one line per line of the face, each ended by a newline.
std::string FaceText(const PanelLayout& layout);

}  // namespace tavik::cli
