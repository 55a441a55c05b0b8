// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/panel/panel_display.h"

#include <cstdio>

#include "layout/panel_face.h"
#include "layout/sample_reading.h"

namespace tavik::panel {

// Turns the panel's layout and test counter into lines for the terminal it runs in. ScreenLines
// and ReceivedTextsAtOdds both take the layout through InForce and FaceOf to the face; the first
// prints the face's own texts with sample readings, the second compares them with the texts the
// layout carries. Names and units pass through VisibleUtf8 before they are put into a line, those
// received in Windows-1251 being converted first. Nothing here keeps state between calls.
std::string VisibleUtf8(std::string_view utf8) {
  std::string shown;
  for (const char c : utf8) {
    // Where char is signed, the bytes of a multi-byte character are negative and would pass for
    // controls below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else if (c == '\\') {
      // Doubled so that a text holding the four characters \x1b cannot be mistaken for an escaped
      // control byte.
      shown += "\\\\";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string VisibleText(const Text& text) {
  return VisibleUtf8(Cp1251ToUtf8(text));  // the controls and the backslash are the same bytes
}

std::vector<std::string> ScreenLines(const Layout& layout, int screen, unsigned tick) {
  std::vector<std::string> lines;
  const PanelFace face = FaceOf(InForce(layout));
  // A screen outside the face gives no lines rather than an error.
  if (screen < 0 || screen >= static_cast<int>(face.screens.size()))
    return lines;
  for (const FaceLine& shown : face.screens[static_cast<std::size_t>(screen)].lines) {
    const std::string name = VisibleUtf8(shown.name);
    const std::string unit = VisibleUtf8(shown.unit);
    const std::string value = SampleReadingText(shown, tick);
    char line[96];
    std::snprintf(line, sizeof line, "%-6s %10s %s", name.c_str(), value.c_str(), unit.c_str());
    lines.emplace_back(line);
  }
  return lines;
}

std::string ReceivedTextsAtOdds(const Layout& layout) {
  const PanelFace face = FaceOf(InForce(layout));
  int odd = 0;
  std::string first;
  for (int s = 0; s < static_cast<int>(face.screens.size()); ++s) {
    const auto& lines = face.screens[static_cast<std::size_t>(s)].lines;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
      const FaceLine& shown = lines[static_cast<std::size_t>(l)];
      const LineEntry& received = layout.At(s, l);
      // Compared in UTF-8 before any escaping, since the face's texts are UTF-8 and the received
      // ones are not.
      if (Cp1251ToUtf8(received.name) == shown.name && Cp1251ToUtf8(received.unit) == shown.unit)
        continue;
      // Each odd line is counted but only the first is described, so three of them give "3 lines
      // carry..." followed by one example.
      if (odd++ == 0) {
        first = "screen " + std::to_string(s + 1) + " line " + std::to_string(l + 1) + " (code " +
                std::to_string(shown.code) + ") came as \"" + VisibleText(received.name) + "\" \"" +
                VisibleText(received.unit) + "\", shown as \"" + VisibleUtf8(shown.name) + "\" \"" +
                VisibleUtf8(shown.unit) + "\"";
      }
    }
  }
  if (odd == 0)
    return {};
  return std::to_string(odd) +
         (odd == 1 ? " line carries other texts than its code's"
                   : " lines carry other texts than their codes'") +
         "; " + first;
}

std::string TestLine(const ShownCounter& test) {
  char line[64];
  // A value of 42 with pattern 0x55 reads "TEST 0042  pattern 55".
  std::snprintf(line, sizeof line, "TEST %04d  pattern %02X%s", test.value, test.pattern,
                test.wellFormed ? "" : "  (malformed)");
  return line;
}

}  // namespace tavik::panel
