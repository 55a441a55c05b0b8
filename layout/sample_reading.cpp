// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/sample_reading.h"

#include <cstdio>

#include "layout/catalogue.h"

namespace tavik {

namespace {

// Looks up a base value, spread and decimals by unit, then shifts the base by a wobble computed
// from code and tick alone, so equal inputs give equal text. The text function uses the scale
// twice: for the decimals and, through PlausibleReading, for the value.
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

const Scale& ScaleOf(const std::string& unit) {
  for (const auto& scale : kScales) {
    if (unit == scale.unit)
      return scale;
  }
  return kRatio;
}

}  // namespace

double PlausibleReading(const std::string& unit, std::uint8_t code, unsigned tick) {
  const Scale& scale = ScaleOf(unit);
  // A small deterministic wobble in -1..1.
  const double wobble = static_cast<double>((code * 37u + tick * 11u) % 21u) / 10.0 - 1.0;
  // Code 1 at tick 0 gives 37 % 21 = 16, a wobble of 0.6, and volts read 230 + 2.0 * 0.6 = 231.2.
  return scale.base + scale.spread * wobble;
}

std::string SampleReadingText(const FaceLine& line, unsigned tick) {
  if (line.code == kEmptyCode || !line.offered)
    return {};
  char value[32];
  std::snprintf(value, sizeof value, "%.*f", ScaleOf(line.unit).decimals,
                PlausibleReading(line.unit, line.code, tick));
  return value;
}

}  // namespace tavik
