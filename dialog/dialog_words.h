// SPDX-License-Identifier: GPL-3.0-or-later
// Every word the dialog itself says, by subject: its boxes, its captions and the texts it puts on
// its controls. Windows-1251, made at compile time; %1, %2 … are filled in (FillIn). How an
// exchange ended is protocol/exchange_words.h, a refused layout file files/layout_file_words.h,
// what a port says of itself its transport's words.
#pragma once

#include <string_view>

#include "text/cp1251.h"

namespace tavik::words {

// The captions of the program's own boxes.
inline constexpr std::string_view kErrorCaption = "Error!";
inline constexpr std::string_view kOkCaption = "OK!";

// The port list and the choice of port.
inline constexpr std::string_view kNoPort = "НЕТ"_cp;  // the list's first entry
inline constexpr std::string_view kNoPortChosen = "Не выбран порт"_cp;
// A port's tip: what the system knows of its device, one fact a line; UTF-8, as the system's.
inline constexpr std::string_view kTipDevice = "Устройство: ";
inline constexpr std::string_view kTipManufacturer = "Изготовитель: ";
inline constexpr std::string_view kTipSerialNumber = "Серийный номер: ";
inline constexpr std::string_view kTipById = "Постоянное имя: ";
// The line under every failure of an exchange.
inline constexpr std::string_view kSeeExchangeLog = "Подробности — в журнале обмена (Ctrl+L)."_cp;

// The display test's button.
inline constexpr std::string_view kStartTest = "Старт тест"_cp;
inline constexpr std::string_view kStopTest = "Стоп тест"_cp;

// A layout "Запись" refuses. %1 the bytes too many, %2 the fewest lines to take away.
inline constexpr std::string_view kNamesTooLong =
    "Макет не помещается в кадр панели: названия параметров длиннее допустимого на %1 байт.\n"
    "Уберите строки (не меньше %2): уменьшите число экранов или строк на экране, или выберите "
    "параметры с более короткими названиями."_cp;
// Under "Недопустимый аргумент.": %1 the screen and %2 the line, from 1; then why.
inline constexpr std::string_view kLineRefused = "\n\nЭкран %1, строка %2: "_cp;
inline constexpr std::string_view kListsEmpty =
    "списки строк пусты. Выберите преобразователь заново."_cp;
// %1 the parameter's name, %2 its code, %3 the converter.
inline constexpr std::string_view kParameterNotOffered =
    "параметр %1 (код %2) не предлагается преобразователем %3. Выберите для строки другой "
    "параметр или другой преобразователь."_cp;

// A read taken whole whose reply's CRC did not check: %1 the exchange's words for it.
inline constexpr std::string_view kReadDespiteCrc =
    "Макет прочитан, но %1. Прочитайте его ещё раз."_cp;

// Write and check (Ctrl+Shift+W), after "Запись прошла успешно".
inline constexpr std::string_view kCheckUnanswered =
    ", но панель не ответила на чтение: проверка не выполнена.\n"_cp;
inline constexpr std::string_view kCheckNotDecoded =
    ", но ответ панели на чтение не разобран: проверка не выполнена.\n"_cp;
inline constexpr std::string_view kCheckHoldsLayout = ". Панель хранит записанный макет."_cp;
inline constexpr std::string_view kCheckDiffers = "Запись прошла, но панель хранит другое:"_cp;
// Under either, when the read-back reply's CRC did not check: %1 the exchange's words for it.
inline constexpr std::string_view kCheckDespiteCrc = "\nПри этом %1."_cp;
// A value in a difference: a family no converter is (%1). A code no list names is the face's.
inline constexpr std::string_view kUnknownFamily = "семейство %1"_cp;

// Layout files. %1 the file's path; %2 why.
inline constexpr std::string_view kFileNotOpened =
    "Макет не открыт: %1\n\n%2\n\nОкно осталось без изменений."_cp;
inline constexpr std::string_view kFileNotSaved =
    "Макет не сохранён: %1\n\n%2\n\nПрежний файл, если он был, остался как был."_cp;

}  // namespace tavik::words
