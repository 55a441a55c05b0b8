// SPDX-License-Identifier: GPL-3.0-or-later
// A pcapng file walked by its blocks' lengths, as a reader walks it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavik::testing {

// The number of packets (enhanced packet blocks) in a little-endian pcapng file; -1 when its
// blocks do not end where the file ends.
inline int PcapngPackets(std::string_view file) {
  const auto word = [&file](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
    return value;
  };
  int packets = 0;
  std::size_t at = 0;
  while (at + 12 <= file.size()) {
    const std::uint32_t total = word(at + 4);
    if (total < 12 || total % 4 != 0)
      return -1;
    packets += word(at) == 6 ? 1 : 0;
    at += total;
  }
  return at == file.size() ? packets : -1;
}

}  // namespace tavik::testing
