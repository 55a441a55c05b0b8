// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers, sizes, dates and file types in the window in Russian whatever the user's locale. Qt's
// file dialogs take them from its system locale ("378 bytes", "JSON document", "17 Dec 2026" under
// LANG=C.UTF-8), which Qt reads from the environment once: it reads a Russian one, and then the
// environment and the C library's locale are the user's again, so that nothing else changes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

class RussianSystemLocale {
 public:
  // Before the application object: the environment Qt will read is Russian.
  RussianSystemLocale();
  // After it: Qt has taken its system locale; the user's environment and locale come back.
  void Settle();

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace tavik
