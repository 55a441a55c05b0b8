// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/bidi_controls.h"

#include <cstdio>

namespace tavik {

std::string BidiControlsWrittenOut(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Every control is three bytes, E2 80 xx or E2 81 xx; a lead byte never stands inside
    // another character, so these bytes are the control wherever they stand.
    if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xE2) {
      const auto second = static_cast<unsigned char>(utf8[i + 1]);
      const auto third = static_cast<unsigned char>(utf8[i + 2]);
      const std::uint32_t codePoint = 0x2000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
      if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 && IsBidiControl(codePoint)) {
        char text[8];
        std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(codePoint));
        out += text;
        i += 2;
        continue;
      }
    }
    out += utf8[i];
  }
  return out;
}

}  // namespace tavik
