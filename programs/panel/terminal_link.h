// SPDX-License-Identifier: GPL-3.0-or-later
// The symbolic link --link asks for, to the panel's terminal, for as long as the panel runs.
#pragma once

#include <string>

namespace tavik::panel {

// A symbolic link to the terminal that lives as long as the program.
class TerminalLink {
 public:
  // Makes `path` a link to `target`, in place of a link an earlier run left there; false, said on
  // standard error, when it cannot.
  bool Make(const std::string& path, const std::string& target);
  ~TerminalLink();

 private:
  std::string path_, target_;
};

}  // namespace tavik::panel
