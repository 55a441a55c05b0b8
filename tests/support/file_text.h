// SPDX-License-Identifier: GPL-3.0-or-later
// The whole content of a file, for tests that compare or feed files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace tavik::testing {

inline std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace tavik::testing
