// SPDX-License-Identifier: GPL-3.0-or-later
// A message in the two languages the programs speak: the window's Russian and the tools' English,
// side by side, so that each subject's words stand in one table. UTF-8; %1 to %9 stand for what is
// filled in (FillIn).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tavik {

struct Words {
  std::string_view ru;  // the window and its exchange log, and what the tools say as the window
                        // says it
  std::string_view en;  // the tools' own messages and the exchange trace they print
};

enum class Language { kRussian, kEnglish };

constexpr std::string_view In(const Words& words, Language language) {
  return language == Language::kRussian ? words.ru : words.en;
}

// The pattern with %1 … %9 replaced by the arguments in turn; "%%" is a percent sign. A number
// with no argument stays as it stands.
std::string FillIn(std::string_view pattern, std::span<const std::string_view> arguments);
inline std::string FillIn(std::string_view pattern,
                          std::initializer_list<std::string_view> arguments) {
  return FillIn(pattern, std::span(arguments.begin(), arguments.size()));
}

}  // namespace tavik
