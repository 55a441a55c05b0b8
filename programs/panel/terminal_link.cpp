// SPDX-License-Identifier: GPL-3.0-or-later
// Making the link to the panel's terminal, and taking it away again if it is still ours.
#include "programs/panel/terminal_link.h"

#include <cstdio>
#include <filesystem>

namespace tavik::panel {

bool TerminalLink::Make(const std::string& path, const std::string& target) {
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    std::filesystem::remove(path, error);  // left behind by an earlier run
  } else if (std::filesystem::exists(path, error)) {
    std::fprintf(stderr, "tavik-panel: %s exists and is not a link; not touching it\n",
                 path.c_str());
    return false;
  }
  std::filesystem::create_symlink(target, path, error);
  if (error) {
    std::fprintf(stderr, "tavik-panel: cannot link %s: %s\n", path.c_str(),
                 error.message().c_str());
    return false;
  }
  path_ = path;
  target_ = target;
  return true;
}

TerminalLink::~TerminalLink() {
  if (path_.empty())
    return;
  std::error_code error;
  // Only our own link goes; another run may have replaced it meanwhile.
  if (std::filesystem::read_symlink(path_, error) == target_)
    std::filesystem::remove(path_, error);
}

}  // namespace tavik::panel
