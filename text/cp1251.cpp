// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp1251.h"

#include <cstdint>
#include <iterator>

namespace tavik {

namespace {

// Code points of 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Maps each of the 256 byte values to a code point that fits in 16 bits. The two early returns
// leave 0x80 to 0xBF for the table, so its index stays within 0 to 63.
char16_t CodePointOf(unsigned char byte) {
  if (byte < 0x80)
    return byte;
  if (byte >= 0xC0)
    return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kHighHalf[byte - 0x80];
}

// The byte of a code point, '?' when the code page has none: ASCII and the 64 letters А..я
// directly, the rest from the table.
char ByteOf(char32_t cp) {
  if (cp < 0x80)
    return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F)
    return static_cast<char>(0xC0 + (cp - 0x0410));
  // U+FFFD fills the table's slot for byte 0x98, which has no character. Without this check a
  // U+FFFD in the input would match that slot and come out as 0x98 instead of '?'.
  if (cp != 0xFFFD) {
    for (unsigned i = 0; i < std::size(kHighHalf); ++i) {
      // U+2116 is found at index 57, which gives byte 0xB9.
      if (kHighHalf[i] == cp)
        return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

// Writes at most three bytes, enough for the 16-bit values CodePointOf returns; U+2116 becomes E2
// 84 96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Two bytes suffice for a Cyrillic letter; three-byte characters such as the dashes may make the
  // string grow further.
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251)
    AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

Text Utf8ToCp1251(std::string_view utf8) {
  Text out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      // The lead byte's low bits start the code point and the loop below adds six per following
      // byte: D0 90 gives 0x10, then 0x410, which ByteOf turns into 0xC0.
      cp = lead & 0x1F, len = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F, len = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      // The code page has nothing this high, but decoding the full length turns such a character
      // into one '?' rather than four.
      cp = lead & 0x07, len = 4;
    } else {
      // A continuation byte with no lead, or a byte from 0xF8 up, costs one '?' and decoding
      // resumes at the next byte.
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the input yields a single '?' for all its remaining bytes,
    // and the loop below never reads past the end.
    if (i + len > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    out += ByteOf(cp);
  }
  return out;
}

}  // namespace tavik
