// SPDX-License-Identifier: GPL-3.0-or-later
// The frames of the example layouts, as a panel engineer would check them on the line, shared by
// every test that writes those layouts (through the window, the tool or the panel).
#pragma once

#include <gtest/gtest.h>

#include "port/serial_port.h"
#include "tests/support/hex.h"

namespace tavik::testing {

// Pellan, 5 s, one screen of "Ibat", "Ubat", "Qbat".
inline const Bytes kPellanNamesFrame =
    Hex("80 6D 17 01 02 05 00 03 00 04 49 62 61 74 01 04 55 62 61 74 02 04 51 62 61 74 ED 97");
inline const Bytes kPellanUnitsFrame = Hex("80 6D 08 02 01 41 01 56 02 41 68 78 9C");

// The start-up layout: KR4xx, 1 s, five screens of eight lines.
inline void ExpectStartUpLayoutFrames(const Bytes& names, const Bytes& units) {
  ASSERT_EQ(names.size(), 190u);
  EXPECT_EQ(Bytes(names.begin(), names.begin() + 16),
            Hex("80 6D B9 01 00 01 04 08 00 02 55 61 01 02 55 62"));
  EXPECT_EQ(Bytes(names.end() - 2, names.end()), Hex("6F 73"));
  ASSERT_EQ(units.size(), 86u);
  EXPECT_EQ(Bytes(units.begin(), units.begin() + 8), Hex("80 6D 51 02 01 56 01 56"));
  EXPECT_EQ(Bytes(units.end() - 4, units.end()), Hex("01 41 A3 06"));
}

}  // namespace tavik::testing
