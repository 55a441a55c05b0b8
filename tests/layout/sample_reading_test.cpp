// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/sample_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tavik {
namespace {

// Both bounds are inclusive, and decimals is the exact number of digits after the point, zero
// meaning no point at all.
struct ReadingCase {
  const char* unit;
  double low;
  double high;
  std::size_t decimals;
};

// Each unit reads what a technician would expect of it, with its own decimals, at every tick.
TEST(SampleReading, EachUnitReadsNearWhatItMeasuresWithItsDecimals) {
  const ReadingCase cases[] = {
      {"V", 225, 235, 1},   {"A", 4, 6, 2},          {"Hz", 49.9, 50.1, 2},
      {"W", 1000, 1200, 0}, {"Wh", 12300, 12400, 0}, {" ", 0.9, 1.0, 2},
  };
  for (const ReadingCase& c : cases) {
    for (unsigned tick = 0; tick < 25; ++tick) {
      SCOPED_TRACE(std::string(c.unit) + " tick " + std::to_string(tick));
      // Code and name stay the same throughout, so the unit alone makes the readings differ. The
      // offered flag is left to its default; a line not offered would give an empty text, which
      // strtod turns into 0, below each lower bound.
      const FaceLine line{.code = 7, .name = "X", .unit = c.unit};
      const std::string text = SampleReadingText(line, tick);
      const double value = std::strtod(text.c_str(), nullptr);
      EXPECT_GE(value, c.low);
      EXPECT_LE(value, c.high);
      const auto point = text.find('.');
      // For 230.4 the size is 5 and the point is at 3, so 5 - 3 - 1 gives one decimal.
      EXPECT_EQ(point == std::string::npos ? 0 : text.size() - point - 1, c.decimals) << text;
    }
  }
}

// Nothing to read means an empty text, not a zero that would pass for a measurement.
TEST(SampleReading, TheEmptyLineAndACodeNoListOffersReadNothing) {
  EXPECT_EQ(SampleReadingText({.code = kEmptyCode, .name = "", .unit = " "}, 0), "");
  EXPECT_EQ(SampleReadingText({.code = 40, .name = "код 40", .unit = "", .offered = false}, 0), "");
}

}  // namespace
}  // namespace tavik
