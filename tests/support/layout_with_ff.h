// SPDX-License-Identifier: GPL-3.0-or-later
// A layout whose frames carry 0xFF in the names payload (the empty line's code) and in a CRC:
// the byte Telnet doubles on the way, where a slip shows as a frame the panel cannot take.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout/catalogue.h"
#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "tests/support/layout_file_load.h"

namespace tavik::testing {

inline bool HoldsFf(std::span<const std::uint8_t> bytes) {
  return std::find(bytes.begin(), bytes.end(), 0xFF) != bytes.end();
}

// Whether one of the layout's two frames ends in a CRC with 0xFF.
inline bool CrcHoldsFf(const PanelLayout& layout) {
  const Bytes names = BuildFrame(kFunctionLayoutWrite, NamesPayload(layout));
  const Bytes units = BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout));
  return HoldsFf(std::span(names).last(2)) || HoldsFf(std::span(units).last(2));
}

// Two screens of examples/startup.json with an empty line in each, and the first line and the
// time searched until a CRC holds 0xFF.
inline PanelLayout LayoutWithFfBytes(const std::string& examples) {
  const std::string file = examples + "/startup.json";
  PanelLayout layout = LoadLayoutFile(file);
  layout.screens = 2;
  layout.codes[0][3] = kEmptyCode;
  layout.codes[1][7] = kEmptyCode;
  for (int item = 1; item < ListLength(layout.converter); ++item) {
    layout.codes[1][0] = CodeOfItem(item);
    for (int time = kMinTime; time <= kMaxTime; ++time) {
      layout.time = time;
      if (CrcHoldsFf(layout))
        return layout;
    }
  }
  ADD_FAILURE() << "no layout tried gives a CRC with 0xFF";
  return layout;
}

}  // namespace tavik::testing
