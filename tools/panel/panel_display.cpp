// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/panel/panel_display.h"

#include <cstdio>

#include "layout/panel_face.h"

namespace tavik::panel {

namespace {

// Turns a layout into the text lines of one screen, with invented readings, and reports where
// received texts differ from those of their codes. Both jobs take the face from
// FaceOf(InForce(layout)), so they agree on what is shown. A unit picks its Scale, which gives the
// reading's middle, its swing and its decimals; texts from the layout are escaped before they are
// printed.
struct Scale {
  const char* unit;
  double base;
  double spread;
  int decimals;
};

// A reading stays within base plus or minus spread: the row for "V" runs from 228.0 to 232.0.
constexpr Scale kScales[] = {
    {"V", 230.0, 2.0, 1},    {"A", 5.0, 0.4, 2},      {"W", 1100.0, 40.0, 0},
    {"var", 320.0, 20.0, 0}, {"VA", 1150.0, 40.0, 0}, {"Hz", 50.0, 0.05, 2},
    {"Wh", 12345.0, 3.0, 0}, {"Ah", 42.0, 0.5, 1},    {"%", 96.0, 1.0, 1},
};
constexpr Scale kRatio{" ", 0.97, 0.02, 2};  // power factors and the like carry no unit

// Units missing from the table get kRatio. The reference stays valid because it points at
// namespace-scope constants.
const Scale& ScaleOf(const std::string& unit) {
  for (const auto& scale : kScales) {
    if (unit == scale.unit)
      return scale;
  }
  return kRatio;
}

}  // namespace

std::string VisibleUtf8(std::string_view utf8) {
  std::string shown;
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for controls below; as
    // unsigned they are copied, which keeps multi-byte characters whole.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else if (c == '\\') {
      // Doubled so that a backslash in the text itself cannot be mistaken for the start of an
      // escape written here.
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

double PlausibleReading(const std::string& unit, std::uint8_t code, unsigned tick) {
  const Scale& scale = ScaleOf(unit);
  // A small deterministic wobble in -1..1.
  const double wobble = static_cast<double>((code * 37u + tick * 11u) % 21u) / 10.0 - 1.0;
  return scale.base + scale.spread * wobble;
}

std::vector<std::string> ScreenLines(const Layout& layout, int screen, unsigned tick) {
  std::vector<std::string> lines;
  const PanelFace face = FaceOf(InForce(layout));
  // A screen the face does not have gives an empty list, not an error.
  if (screen < 0 || screen >= static_cast<int>(face.screens.size()))
    return lines;
  for (const FaceLine& shown : face.screens[static_cast<std::size_t>(screen)].lines) {
    const std::string name = VisibleUtf8(shown.name);
    const std::string unit = VisibleUtf8(shown.unit);
    char value[32];
    // An empty line, or one whose code is not offered, keeps its name and unit but shows a blank
    // reading.
    if (shown.code == kEmptyCode || !shown.offered) {
      std::snprintf(value, sizeof value, "%s", "");
    } else {
      std::snprintf(value, sizeof value, "%.*f", ScaleOf(shown.unit).decimals,
                    PlausibleReading(shown.unit, shown.code, tick));
    }
    char line[96];
    std::snprintf(line, sizeof line, "%-6s %10s %s", name.c_str(), value, unit.c_str());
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
      // The received texts are Windows-1251 and the face's are UTF-8, so they are converted before
      // comparing.
      if (Cp1251ToUtf8(received.name) == shown.name && Cp1251ToUtf8(received.unit) == shown.unit)
        continue;
      // Every mismatch is counted, but only the first is described; its screen and line numbers
      // start at 1 in the message.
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

// Value 7 with pattern 0xAA, well formed, gives "TEST 0007  pattern AA".
std::string TestLine(const ShownCounter& test) {
  char line[64];
  std::snprintf(line, sizeof line, "TEST %04d  pattern %02X%s", test.value, test.pattern,
                test.wellFormed ? "" : "  (malformed)");
  return line;
}

}  // namespace tavik::panel
