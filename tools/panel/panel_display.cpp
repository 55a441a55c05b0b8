// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/panel/panel_display.h"

#include <cstdio>

namespace tavik::panel {

namespace {

struct Scale {
  const char* unit;
  double base;
  double spread;
  int decimals;
};

constexpr Scale kScales[] = {
    {"V", 230.0, 2.0, 1},    {"A", 5.0, 0.4, 2},      {"W", 1100.0, 40.0, 0},
    {"var", 320.0, 20.0, 0}, {"VA", 1150.0, 40.0, 0}, {"Hz", 50.0, 0.05, 2},
    {"Wh", 12345.0, 3.0, 0}, {"Ah", 42.0, 0.5, 1},    {"%", 96.0, 1.0, 1},
};
constexpr Scale kRatio{" ", 0.97, 0.02, 2};  // power factors and the like carry no unit

const Scale& ScaleOf(const Text& unit) {
  for (const auto& scale : kScales) {
    if (unit == scale.unit)
      return scale;
  }
  return kRatio;
}

}  // namespace

std::string VisibleText(const Text& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else if (c == '\\') {
      shown += "\\\\";
    } else {
      shown += Cp1251ToUtf8(Text(1, c));
    }
  }
  return shown;
}

double PlausibleReading(const Text& unit, std::uint8_t code, unsigned tick) {
  const Scale& scale = ScaleOf(unit);
  // A small deterministic wobble in -1..1.
  const double wobble = static_cast<double>((code * 37u + tick * 11u) % 21u) / 10.0 - 1.0;
  return scale.base + scale.spread * wobble;
}

std::vector<std::string> ScreenLines(const Layout& layout, int screen, unsigned tick) {
  std::vector<std::string> lines;
  if (screen < 0 || screen >= layout.screens)
    return lines;
  for (int l = 0; l < layout.lines; ++l) {
    const LineEntry& entry = layout.At(screen, l);
    const std::string name = VisibleText(entry.name);
    const std::string unit = VisibleText(entry.unit);
    char value[32];
    if (entry.code == 255) {
      std::snprintf(value, sizeof value, "%s", "");
    } else {
      std::snprintf(value, sizeof value, "%.*f", ScaleOf(entry.unit).decimals,
                    PlausibleReading(entry.unit, entry.code, tick));
    }
    char line[96];
    std::snprintf(line, sizeof line, "%-6s %10s %s", name.c_str(), value, unit.c_str());
    lines.emplace_back(line);
  }
  return lines;
}

std::string TestLine(const ShownCounter& test) {
  char line[64];
  std::snprintf(line, sizeof line, "TEST %04d  pattern %02X%s", test.value, test.pattern,
                test.wellFormed ? "" : "  (malformed)");
  return line;
}

}  // namespace tavik::panel
