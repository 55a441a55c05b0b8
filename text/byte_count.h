// SPDX-License-Identifier: GPL-3.0-or-later
// "1 byte", "6 bytes": a count of bytes in the tools' English messages.
#pragma once

#include <cstddef>
#include <string>

namespace tavik {

inline std::string ByteCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace tavik
