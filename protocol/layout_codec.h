// SPDX-License-Identifier: GPL-3.0-or-later
// The payloads of the layout exchanges and of the display test, built and taken apart without
// any window: the program and the command-line tool share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "layout/catalogue.h"
#include "layout/panel_layout.h"
#include "port/serial_port.h"

namespace tavik {

inline constexpr std::uint8_t kNamesSubfunction = 0x01;
inline constexpr std::uint8_t kUnitsSubfunction = 0x02;

// Why a layout cannot go to the panel.
struct LayoutProblem {
  enum class Kind {
    kNoConverter,          // no converter at that position
    kTimeOutOfRange,       // time outside 1..60
    kScreensOutOfRange,    // screens outside 1..5
    kLinesOutOfRange,      // lines neither 3 nor 8
    kParameterNotOffered,  // a line's code is no parameter of the converter's lists
    kNamesTooLong,         // the names frame would not fit one frame
  };
  Kind kind;
  int screen = -1;  // kParameterNotOffered: where
  int line = -1;
  std::uint8_t code = 0;
  std::size_t excessBytes = 0;  // kNamesTooLong: bytes above the frame's payload limit
  int linesToDrop = 0;          // kNamesTooLong: fewest lines whose removal makes it fit
};

// The first reason the layout cannot be written, checked in the order of the fields above;
// nullopt when both of its frames can go out whole.
std::optional<LayoutProblem> CheckLayout(const PanelLayout& layout);

// The payloads of the two write frames; each line's name and unit follow its code. The layout
// must have passed CheckLayout.
Bytes NamesPayload(const PanelLayout& layout);
Bytes UnitsPayload(const PanelLayout& layout);

// The read request's payload: the single byte 0x00.
Bytes ReadRequestPayload();

// The read reply, taken apart. Bytes 0..2 and the first byte of each line pair are not used, and
// nothing checks the reply's CRC.
struct ReadReply {
  std::uint8_t family = 0;   // as sent; 0..2 name a family, other values none
  std::uint8_t time = 0;     // seconds, as sent (not range-checked)
  int screens = 1;           // 1..5
  std::optional<int> lines;  // 3 or 8; nullopt when the reply's byte is neither: keep yours
  int codeLines = 8;         // lines per screen the codes were read with
  ScreenGrid codes{};        // codes[s][l] for s < screens, l < codeLines; the rest 0
};

enum class ReadProblem {
  kTooShort,        // fewer bytes than the header and every announced line need
  kTooManyScreens,  // more screens than the panel's five
};

struct DecodedReply {
  std::optional<ReadReply> reply = std::nullopt;      // set when the reply can be used whole
  std::optional<ReadProblem> problem = std::nullopt;  // set otherwise
};

// The layout a reply holds, as a read takes it: the first converter of its family (-1 for a family
// none has), its time and counts, and its codes with the lines they were read with.
PanelLayout LayoutOfReply(const ReadReply& reply);

// Checks the whole reply before anything is taken from it. `linesInForce` is the line count
// used when the reply's lines byte is neither 3 nor 8.
DecodedReply DecodeReadReply(std::span<const std::uint8_t> bytes, int linesInForce);

// The display test: a four-digit decimal counter in two BCD bytes and a pattern byte that steps
// by 0x90 from frame to frame.
struct TestCounter {
  std::uint8_t hi = 0;  // 0..99
  std::uint8_t lo = 0;  // 0..99
};

inline constexpr std::uint8_t kTestGroupMark = 0x9A;
inline constexpr int kTestGroups = 40;

std::uint8_t Bcd(std::uint8_t value);  // 0..99 -> tens digit high, units digit low
// 0000, 0001, ..., 9999, 0000, ...
TestCounter NextCounter(TestCounter counter);
std::uint8_t NextPattern(std::uint8_t pattern);  // + 0x90 modulo 256
// 40 groups of 0x9A, pattern, BCD hi, BCD lo.
Bytes TestPayload(std::uint8_t pattern, TestCounter counter);

}  // namespace tavik
