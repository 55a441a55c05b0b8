// SPDX-License-Identifier: GPL-3.0-or-later
// A layout file on disk, taken in as the programs take it.
#pragma once

#include <string>

#include "files/layout_load.h"
#include "tests/support/file_text.h"

namespace tavik::testing {

inline PanelLayout LoadLayoutFile(const std::string& path) {
  return LoadLayoutText(FileText(path), path);
}

}  // namespace tavik::testing
