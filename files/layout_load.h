// SPDX-License-Identifier: GPL-3.0-or-later
// A layout file taken in as a whole: bounded in size, parsed, and checked as a write would check
// it, so that the window and the command-line tool accept and refuse the same files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/layout_file.h"
#include "protocol/layout_codec.h"

namespace tavik {

// The layout a file holds, ready to be written. Throws LayoutFileError naming the file, the
// JSON path and the problem: a file too large, not a layout file, or one the panel cannot take.
PanelLayout LoadLayoutText(std::string_view text, const std::string& file);

// Why CheckLayout refuses a layout, as a JSON path and a problem.
LayoutFileError DescribeLayoutProblem(const std::string& file, const PanelLayout& layout,
                                      const LayoutProblem& problem);

}  // namespace tavik
