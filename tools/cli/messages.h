// SPDX-License-Identifier: GPL-3.0-or-later
// The panel outcomes in the words the window uses, as UTF-8 for the terminal.
#pragma once

#include <string_view>

namespace tavik::cli {

inline constexpr std::string_view kWriteOk = "Запись прошла успешно";
inline constexpr std::string_view kNoReply = "Нет ответа";
inline constexpr std::string_view kInvalidArgument = "Недопустимый аргумент.";
inline constexpr std::string_view kPortOpenFailed = "Ошибка открытия порта";

}  // namespace tavik::cli
