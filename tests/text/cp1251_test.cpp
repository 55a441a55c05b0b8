// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1251 conversion both ways: every byte the code page defines comes back as itself,
// and what it cannot hold becomes '?'.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/cp1251.h"

namespace {

TEST(Cp1251, EveryDefinedByteComesBackThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98)
      continue;  // the one byte the code page leaves undefined
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(tavik::Utf8ToCp1251(tavik::Cp1251ToUtf8(byte)), byte) << "byte 0x" << std::hex << b;
  }
}

// glibc's own table, an oracle written apart from ours: the byte in UTF-8, or nullopt where the
// code page defines nothing.
std::optional<std::string> IconvToUtf8(unsigned char byte) {
  const iconv_t cd = ::iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const auto done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp1251, EveryByteMeansWhatGlibcSaysItMeans) {
  ASSERT_EQ(IconvToUtf8('A'), "A") << "glibc's CP1251 converter is missing";
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const auto expected = IconvToUtf8(static_cast<unsigned char>(b));
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    if (expected) {
      EXPECT_EQ(tavik::Cp1251ToUtf8(byte), *expected);
      EXPECT_EQ(tavik::Utf8ToCp1251(*expected), byte);
    } else {
      EXPECT_EQ(tavik::Cp1251ToUtf8(byte), "\xEF\xBF\xBD") << "undefined: the replacement mark";
    }
  }
}

TEST(Cp1251, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  const struct {
    std::string_view utf8;
    std::string_view cp1251;
  } cases[] = {
      {"Нет ответа", "\xCD\xE5\xF2 \xEE\xF2\xE2\xE5\xF2\xE0"},
      {"€ № Ё ё Ґ", "\x88 \xB9 \xA8 \xB8 \xA5"},
      {"中", "?"},                // a letter of no Cyrillic code page
      {"\xEF\xBF\xBD", "?"},      // U+FFFD, which the undefined byte shows as
      {"\xF0\x9F\x99\x82", "?"},  // beyond the basic plane
      {"a\xFFz", "a?z"},          // not a lead byte
      {"ab\xD0", "ab?"},          // cut short
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavik::Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

}  // namespace
