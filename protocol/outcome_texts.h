// SPDX-License-Identifier: GPL-3.0-or-later
// The words in which the window and tavik-cli tell how an exchange with the panel went. Each is
// written once, in UTF-8 for the terminal; the window's Windows-1251 bytes are made from it at
// compile time.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/cp1251.h"

namespace tavik {

template <std::size_t N>
struct OutcomeText {
  std::string_view utf8;    // for the terminal
  Cp1251Literal<N> cp1251;  // for the window

  consteval OutcomeText(const char (&text)[N])  // NOLINT: implicit on purpose
      : utf8(text, N - 1), cp1251(text) {}
};

inline constexpr OutcomeText kWriteDoneText = "Запись прошла успешно";
inline constexpr OutcomeText kNoReplyText = "Нет ответа";
inline constexpr OutcomeText kInvalidArgumentText = "Недопустимый аргумент.";
inline constexpr OutcomeText kPortOpenFailedText = "Ошибка открытия порта";

}  // namespace tavik
