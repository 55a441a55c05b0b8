// SPDX-License-Identifier: GPL-3.0-or-later
// Text made safe for a terminal. What the programs print may quote what came from outside (a file
// name, a port path, a value from a file, a device's description), and a terminal acts on some of
// what it is sent: an escape sequence retitles or clears it, a C1 control does the same in one
// byte, a right-to-left override reorders what follows, and a stray byte of broken UTF-8 can begin
// any of them. Each of these is written out visibly instead (\x1b, \u009b, \u202e); everything
// else, line ends and tabs included, passes as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavik {

// Filters a stream of UTF-8 bytes fed in any pieces: a character split between two feeds is
// judged once it is whole.
class TerminalSafeFilter {
 public:
  // What can be written out so far for `byte`: possibly nothing (a character not yet whole),
  // possibly more than one character.
  std::string Feed(char byte);
  // The end of the text: what is left of a character never finished, escaped.
  std::string Finish();

 private:
  std::string Flush();  // the held bytes, escaped one by one
  std::string pending_;
  std::size_t expected_ = 0;  // length of the sequence under way
  std::uint32_t codePoint_ = 0;
};

std::string TerminalSafe(std::string_view text);

}  // namespace tavik
