// SPDX-License-Identifier: GPL-3.0-or-later
// What a read-back layout says differently from the layout just written.
#pragma once

#include <string>
#include <vector>

#include "link/layout_codec.h"

namespace tavik::cli {

// One line per differing field: converter family, time, screens, lines, and the code of each
// line both layouts hold ("layout[1][4]: written 5, read 7"). Empty when they agree.
std::vector<std::string> DiffLayouts(const PanelLayout& written, const ReadReply& read);

}  // namespace tavik::cli
