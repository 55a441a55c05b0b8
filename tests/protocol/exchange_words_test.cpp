// SPDX-License-Identifier: GPL-3.0-or-later
// The outcome texts that the window and tavik-cli share: the window's Windows-1251 bytes are the
// terminal's UTF-8 text, letter for letter, with nothing cut off or left over.
#include "protocol/exchange_words.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavik {
namespace {

TEST(OutcomeTexts, WindowBytesAreTheTerminalTextInWindows1251) {
  const struct {
    std::string_view utf8;
    std::string_view cp1251;
    std::size_t letters;
  } texts[] = {
      {kWriteDoneText.utf8, kWriteDoneText.cp1251, 21},
      {kNoReplyText.utf8, kNoReplyText.cp1251, 10},
      {kInvalidArgumentText.utf8, kInvalidArgumentText.cp1251, 22},
      {kPortOpenFailedText.utf8, kPortOpenFailedText.cp1251, 21},
  };
  for (const auto& text : texts) {
    EXPECT_EQ(text.cp1251.size(), text.letters) << text.utf8;
    EXPECT_EQ(text.cp1251, Utf8ToCp1251(text.utf8)) << text.utf8;
    EXPECT_EQ(Cp1251ToUtf8(text.cp1251), text.utf8);
  }
}

}  // namespace
}  // namespace tavik
