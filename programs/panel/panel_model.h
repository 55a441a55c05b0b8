// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's memory and manners: the layout it shows, what it answers to each frame, and the
// display test counter it last received.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/panel_layout.h"
#include "port/serial_port.h"
#include "programs/panel/frame_reader.h"
#include "text/cp1251.h"

namespace tavik::panel {

struct LineEntry {
  std::uint8_t code = 0;
  Text name;  // Windows-1251, as received
  Text unit;
};

struct Layout {
  std::uint8_t family = 0;
  std::uint8_t seconds = 1;        // how long each screen stays up
  int screens = 1;                 // 1..5
  int lines = 8;                   // 1..8 per screen
  std::vector<LineEntry> entries;  // screen by screen, `lines` each

  const LineEntry& At(int screen, int line) const {
    return entries[static_cast<std::size_t>(screen * lines + line)];
  }
};

// What the panel holds when it leaves the factory: the program's own start-up layout.
Layout StartupLayout();

// The layout held, in the terms every view of the face takes: the family's first converter, whose
// lists offer all of the family's parameters; an unknown family has none, and its lines show
// their codes.
PanelLayout InForce(const Layout& layout);

// The display test counter the panel shows, from the last test frame it received.
struct ShownCounter {
  int value = 0;             // 0..9999 from the two BCD bytes
  std::uint8_t pattern = 0;  // the frame's pattern byte
  bool wellFormed = true;    // every group alike, marker 0x9A, valid BCD
};

struct Reaction {
  Bytes answer;               // empty: the panel keeps silent
  std::string note;           // one line for the monitor, UTF-8
  bool layoutStored = false;  // a new layout is in force
};

class PanelModel {
 public:
  PanelModel() : layout_(StartupLayout()) {}

  Reaction Answer(const Frame& frame);

  const Layout& layout() const { return layout_; }
  const std::optional<ShownCounter>& lastTest() const { return lastTest_; }
  int testFrames() const { return testFrames_; }

 private:
  Reaction OnWrite(const Bytes& payload);
  Reaction OnRead(const Bytes& payload);
  Reaction OnTest(const Bytes& payload);

  Layout layout_;
  std::optional<Layout> names_;  // a names frame waiting for its units frame
  std::optional<ShownCounter> lastTest_;
  int testFrames_ = 0;
};

// The panel's answer to a read request, for the layout it holds: family, time, screens − 1,
// lines, then per line a pair of a zero byte and the code, in a frame of function 0x6E.
Bytes LayoutAnswer(const Layout& layout);

}  // namespace tavik::panel
