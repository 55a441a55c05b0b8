// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-panel's command line: how the virtual panel is to behave.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavik::panel {

struct PanelOptions {
  std::string link;  // a symbolic link to the terminal, removed on exit; none when empty
  bool lineRate = false;
  bool silent = false;
  int lateMs = 0;
  std::optional<std::size_t> shortBytes;
  std::size_t noiseBytes = 0;
  bool chatter = false;
  long hangupAfter = 0;  // 0: never
  bool trace = false;    // the exchange trace on standard error
  std::string capture;   // a pcapng file of the frames received and sent, written on exit

  bool operator==(const PanelOptions&) const = default;
};

// The options to run with, or the exit code once help, the version or an error has been
// printed (on `out`, or on `err` for an error).
std::variant<PanelOptions, int> ParsePanelOptions(const std::vector<std::string>& args,
                                                  std::ostream& out, std::ostream& err);

}  // namespace tavik::panel
