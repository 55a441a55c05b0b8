// SPDX-License-Identifier: GPL-3.0-or-later
// This test process as a refused open names the program that holds a port: its name as the
// system keeps it, and its process id.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>

namespace tavik::testing {

inline std::string ThisProcessAsHolder() {
  std::string name;
  std::getline(std::ifstream("/proc/self/comm"), name);
  return name + " (процесс " + std::to_string(::getpid()) + ")";
}

}  // namespace tavik::testing
