// SPDX-License-Identifier: GPL-3.0-or-later
// Byte strings put together as a server sends them: pieces joined, and text as its bytes.
#pragma once

#include <initializer_list>
#include <string_view>

#include "port/serial_port.h"

namespace tavik::testing {

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

inline Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace tavik::testing
