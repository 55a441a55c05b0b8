// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/port_holder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tavik {

namespace fs = std::filesystem;

std::string ProcessHolder(long pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  // The name is the program's own choice: only printable ASCII of it is shown.
  std::erase_if(name, [](char c) { return c < ' ' || c > '~'; });
  const std::string process = "процесс " + std::to_string(pid);
  return name.empty() ? process : name + " (" + process + ")";
}

std::string DeviceHolder(const std::string& path) {
  std::error_code error;
  const fs::path device = fs::canonical(path, error);
  if (error)
    return {};
  const std::string self = std::to_string(::getpid());
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
      continue;
    std::error_code unreadable;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
      std::error_code gone;
      if (fs::read_symlink(fd.path(), gone) == device)
        return ProcessHolder(std::stol(pid));
    }
  }
  return {};
}

}  // namespace tavik
