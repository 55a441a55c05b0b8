// SPDX-License-Identifier: GPL-3.0-or-later
// What changes from run to run in the messages and the trace of a real exchange, masked so that
// the rest can be compared exactly: how long a wait lasted ("6,1 с" becomes "#,# с", "after
// 13 ms" "after # ms"), how much a talker sent meanwhile ("4095 байт без паузы" becomes "# байт
// без паузы"), and the time of a trace line ("09:30:01.123" becomes "HH:MM:SS.mmm").
#pragma once

#include <regex>
#include <string>

namespace tavik::testing {

inline std::string MaskVarying(const std::string& text) {
  static const std::regex kSeconds("[0-9]+,[0-9] с");
  static const std::regex kFlood("[0-9]+ (байт|байта) без паузы");
  static const std::regex kMilliseconds("[0-9]+ ms");
  static const std::regex kLineTime("(^|\n)[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ");
  std::string masked = std::regex_replace(text, kSeconds, "#,# с");
  masked = std::regex_replace(masked, kFlood, "# байт без паузы");
  masked = std::regex_replace(masked, kMilliseconds, "# ms");
  return std::regex_replace(masked, kLineTime, "$1HH:MM:SS.mmm ");
}

}  // namespace tavik::testing
