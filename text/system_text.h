// SPDX-License-Identifier: GPL-3.0-or-later
// Two kinds of text meet in the window's boxes: the window's and the panel's own, single-byte
// Windows-1251 (`Text`), and what the system says, UTF-8: file names, the reasons a file or a port
// failed. The system's text has a type of its own, so that it cannot pass for the panel's (whose
// code page has no room for most of Unicode) and a box takes it whole.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/bidi_controls.h"
#include "text/cp1251.h"
#include "text/words.h"

namespace tavik {

// UTF-8 from the system, as it came.
class SystemText {
 public:
  explicit SystemText(std::string utf8) : utf8_(std::move(utf8)) {}
  const std::string& utf8() const { return utf8_; }

 private:
  std::string utf8_;
};

// What a box shows, in UTF-8: Windows-1251 texts converted whole, system texts as they are but
// for their bidirectional controls, written out, so that a name from outside cannot reorder the
// box's own sentence around it (the window's code page has no such controls of its own).
class UnicodeText {
 public:
  UnicodeText() = default;
  UnicodeText(const Text& cp1251) : utf8_(Cp1251ToUtf8(cp1251)) {}  // NOLINT: implicit on purpose
  UnicodeText(const char* cp1251) : UnicodeText(Text(cp1251)) {}    // NOLINT
  UnicodeText(const SystemText& system)                             // NOLINT
      : utf8_(BidiControlsWrittenOut(system.utf8())) {}

  const std::string& utf8() const { return utf8_; }
  UnicodeText& operator+=(const UnicodeText& more) {
    utf8_ += more.utf8_;
    return *this;
  }
  friend bool operator==(const UnicodeText&, const UnicodeText&) = default;

 private:
  std::string utf8_;
};

inline UnicodeText operator+(UnicodeText text, const UnicodeText& more) {
  return text += more;
}

// A Windows-1251 pattern with its %1, %2 … filled in by texts of either kind, each whole.
inline UnicodeText FillInUnicode(std::string_view cp1251Pattern,
                                 std::initializer_list<UnicodeText> arguments) {
  std::vector<std::string_view> utf8;
  for (const UnicodeText& argument : arguments)
    utf8.push_back(argument.utf8());
  return SystemText(FillIn(Cp1251ToUtf8(cp1251Pattern), utf8));
}

}  // namespace tavik
