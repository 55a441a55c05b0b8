// SPDX-License-Identifier: GPL-3.0-or-later
// "1 экран", "2 экрана", "5 экранов": a count with its noun in the form Russian gives it after
// that number, for the window's messages.
#pragma once

#include <cstddef>
#include <string>

namespace tavik {

// `one` after 1, 21, 101…; `few` after 2–4, 22–24…; `many` after the rest, 11–14 included.
inline std::string CountRu(std::size_t count, const char* one, const char* few, const char* many) {
  const std::size_t tens = count % 100;
  const std::size_t units = count % 10;
  const char* noun = many;
  if (tens < 11 || tens > 14) {
    if (units == 1)
      noun = one;
    else if (units >= 2 && units <= 4)
      noun = few;
  }
  return std::to_string(count) + " " + noun;
}

}  // namespace tavik
