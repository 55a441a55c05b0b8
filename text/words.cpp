// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/words.h"

namespace tavik {

// Builds the text in one left-to-right pass over the pattern, so a %1 inside an argument is copied
// as it stands and not filled in again.
std::string FillIn(std::string_view pattern, std::span<const std::string_view> arguments) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // At the last character this is '\0', so a trailing % is copied unchanged.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && next == '%') {
      text += '%';
      ++i;
    } else if (pattern[i] == '%' && next >= '1' && next <= '9' &&
               static_cast<std::size_t>(next - '1') < arguments.size()) {
      text += arguments[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace tavik
