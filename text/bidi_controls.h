// SPDX-License-Identifier: GPL-3.0-or-later
// The bidirectional controls: embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069). One inside a name from outside reorders what follows the name, the rest of a box's own
// sentence or of a terminal's line, so wherever such a name is shown they are written out instead,
// as the terminal's filter writes them: \u202e.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavik {

constexpr bool IsBidiControl(std::uint32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The UTF-8 text with each bidirectional control written out; everything else as it is.
std::string BidiControlsWrittenOut(std::string_view utf8);

}  // namespace tavik
