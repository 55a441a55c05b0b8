// SPDX-License-Identifier: GPL-3.0-or-later
// Text made safe for a terminal: what a terminal acts on is written out visibly, and everything
// else, Cyrillic and line ends included, passes unchanged, however the bytes come in.
#include "text/terminal_text.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

const Case kCases[] = {
    {"plain text, Cyrillic, tab and line end", "Нет ответа\tok\n", "Нет ответа\tok\n"},
    {"an escape sequence that retitles", "ev\x1b]0;TITLE\ail", "ev\\x1b]0;TITLE\\x07il"},
    {"carriage return and DEL", "a\rb\x7f", "a\\x0db\\x7f"},
    {"a C1 control written as UTF-8",
     "\xc2\x9b"
     "31m",
     "\\u009b31m"},
    {"a C1 control as a lone byte",
     "\x9b"
     "31m",
     "\\x9b31m"},
    {"right-to-left override and an isolate", "evil\xe2\x80\xaetxt.json\xe2\x81\xa6",
     "evil\\u202etxt.json\\u2066"},
    {"a sequence cut short by ASCII",
     "\xd0"
     "A",
     "\\xd0A"},
    {"a sequence cut short at the end", "ok\xe2\x80", "ok\\xe2\\x80"},
    {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"four bytes that are a character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
};

TEST(TerminalSafe, WritesOutWhatATerminalActsOnAndPassesTheRest) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminalSafe(c.text), c.shown);
  }
}

TEST(TerminalSafe, JudgesACharacterSplitBetweenFeedsOnceItIsWhole) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalSafeFilter filter;
    std::string shown;
    for (const char byte : c.text)
      shown += filter.Feed(byte);
    EXPECT_EQ(shown + filter.Finish(), c.shown);
  }
}

}  // namespace
}  // namespace tavik
