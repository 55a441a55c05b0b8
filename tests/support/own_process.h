// SPDX-License-Identifier: GPL-3.0-or-later
// A process as a refused open names the program that holds a port: its name as the system keeps
// it, and its process id.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>

namespace tavik::testing {

inline std::string ProcessAsHolder(long pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  return name + " (процесс " + std::to_string(pid) + ")";
}

inline std::string ThisProcessAsHolder() {
  return ProcessAsHolder(::getpid());
}

}  // namespace tavik::testing
