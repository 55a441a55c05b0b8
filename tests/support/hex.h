// SPDX-License-Identifier: GPL-3.0-or-later
// Frames written as the hex dumps a panel engineer reads: "80 6E 01 00 49 A9".
#pragma once

#include <string>
#include <string_view>

#include "port/serial_port.h"

namespace tavik::testing {

inline Bytes Hex(std::string_view text) {
  Bytes out;
  std::string digits;
  for (const char c : text) {
    if (c == ' ')
      continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      out.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return out;
}

// The other way round: "80 6E 01 00 49 A9", as the exchange trace writes a frame.
inline std::string HexLine(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const auto byte : bytes) {
    if (!text.empty())
      text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace tavik::testing
