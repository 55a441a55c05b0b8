// SPDX-License-Identifier: GPL-3.0-or-later
// A path in the temporary folder that no other test, run or process is using: for a panel's link,
// a trace file, a port that must not exist.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace tavik::testing {

inline std::filesystem::path FreshPath(const std::string& what) {
  static std::atomic<int> serial{0};
  return std::filesystem::temp_directory_path() /
         ("tavik-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
}

}  // namespace tavik::testing
