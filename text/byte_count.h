// SPDX-License-Identifier: GPL-3.0-or-later
// "1 byte", "6 bytes": a count of bytes in the tools' English messages; "1 байт", "2 байта",
// "5 байт" in the window's.
#pragma once

#include <cstddef>
#include <string>

#include "text/russian_count.h"
#include "text/words.h"

namespace tavik {

inline std::string ByteCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

inline std::string ByteCount(std::size_t count, Language language) {
  return language == Language::kRussian ? CountRu(count, "байт", "байта", "байт")
                                        : ByteCount(count);
}

}  // namespace tavik
