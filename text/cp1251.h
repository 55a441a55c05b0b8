// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the window and of the panel are single-byte Windows-1251 strings. Sources are UTF-8,
// so every Russian literal goes through the _cp literal at compile time: the bytes that reach the
// window and the wire are fixed before the program runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik {

// A Windows-1251 byte string.
using Text = std::string;

template <std::size_t N>
struct Cp1251Literal {
  char bytes[N]{};
  std::size_t size = 0;

  consteval Cp1251Literal(const char (&utf8)[N]) {  // NOLINT: implicit on purpose
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        bytes[size++] = static_cast<char>(lead);
        i += 1;
        continue;
      }
      if ((lead & 0xF0) == 0xE0 && i + 3 < N) {  // the dashes and the ellipsis
        const unsigned wide = ((lead & 0x0Fu) << 12) |
                              ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if (wide == 0x2013)
          bytes[size++] = static_cast<char>(0x96);
        else if (wide == 0x2014)
          bytes[size++] = static_cast<char>(0x97);
        else if (wide == 0x2026)
          bytes[size++] = static_cast<char>(0x85);
        else
          throw "only ASCII, Cyrillic, dashes and the ellipsis are supported";
        i += 3;
        continue;
      }
      if ((lead & 0xE0) != 0xC0 || i + 2 >= N)
        throw "only ASCII, Cyrillic, dashes and the ellipsis are supported";
      const unsigned code =
          ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      unsigned char out = 0;
      if (code >= 0x410 && code <= 0x44F) {
        out = static_cast<unsigned char>(code - 0x410 + 0xC0);
      } else if (code == 0x401) {
        out = 0xA8;  // Ё
      } else if (code == 0x451) {
        out = 0xB8;  // ё
      } else {
        throw "only ASCII, Cyrillic, dashes and the ellipsis are supported";
      }
      bytes[size++] = static_cast<char>(out);
      i += 2;
    }
  }

  constexpr std::string_view view() const { return {bytes, size}; }
  Text str() const { return Text(bytes, size); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
};

// Windows-1251 bytes of a UTF-8 literal: "Нет ответа"_cp.
template <Cp1251Literal literal>
consteval std::string_view operator""_cp() {
  return literal.view();
}

// Converts for display and for tests; characters outside the code page become '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);
Text Utf8ToCp1251(std::string_view utf8);

}  // namespace tavik
