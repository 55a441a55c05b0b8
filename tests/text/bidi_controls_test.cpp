// SPDX-License-Identifier: GPL-3.0-or-later
// The bidirectional controls written out as the terminal's filter writes them, every one of them
// and nothing beside them: their neighbours in Unicode, Cyrillic and broken bytes pass as they are.
#include "text/bidi_controls.h"

#include <gtest/gtest.h>

#include "text/terminal_text.h"

namespace tavik {
namespace {

TEST(BidiControls, EachIsWrittenOutAsTheTerminalFilterWritesIt) {
  for (std::uint32_t c = 0x2000; c <= 0x206F; ++c) {
    SCOPED_TRACE(c);
    const std::string utf8 = {static_cast<char>(0xE0 | (c >> 12)),
                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
    const auto between = [](const std::string& middle) {
      std::string text = "a";
      text.append(middle).append("b");
      return text;
    };
    const std::string written = BidiControlsWrittenOut(between(utf8));
    EXPECT_EQ(written, between(IsBidiControl(c) ? TerminalSafe(utf8) : utf8));
  }
  EXPECT_EQ(TerminalSafe("\xe2\x80\xae"), "\\u202e");
}

TEST(BidiControls, EverythingElsePassesAsItIs) {
  const std::string others[] = {
      "Порт /dev/ttyUSB0\n\tx",
      "\x1b[2J",           // what a terminal acts on, but no reordering: the box shows it
      "ok\xe2\x80",        // cut short at the end
      "\xe2\xae\x80",      // U+2B80
      "\xe2\x80\x80\xae",  // U+2000, then a stray byte
      "\\u202e",           // already written out: unchanged however often
  };
  for (const std::string& text : others) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(BidiControlsWrittenOut(text), text);
  }
}

}  // namespace
}  // namespace tavik
