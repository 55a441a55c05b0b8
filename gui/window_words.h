// SPDX-License-Identifier: GPL-3.0-or-later
// The words the Qt window adds to the dialog's, a section per subject, so that the words of one
// subject read together: UTF-8, made a QString with QString::fromUtf8 where they are used, and
// a %1 or %2 is filled in with QString::arg. The dialog's own captions are its template's
// (dialog_template/), the words of its handlers' boxes the dialog's.
#pragma once

#include <string_view>

namespace tavik::words {

// --- What a screen reader says of the controls that show no words of their own ---------------

namespace accessible {
inline constexpr std::string_view kUp = "Больше";    // a number field's up arrow
inline constexpr std::string_view kDown = "Меньше";  // its down arrow
// What a control is for, where its label alone does not say (a screen reader's description).
inline constexpr std::string_view kPortList =
    "Последовательный порт панели. Другой порт — в контекстном меню (клавиша Menu).";
inline constexpr std::string_view kTime = "Сколько секунд панель показывает каждый экран, 1–60.";
inline constexpr std::string_view kScreens = "Сколько экранов панель показывает по кругу, 1–5.";
inline constexpr std::string_view kLineMode = "Отмечено — три строки на экране, нет — восемь.";
inline constexpr std::string_view kScreenButton = "Строки ниже — строки этого экрана.";
inline constexpr std::string_view kLineList = "Параметр этой строки на выбранном экране.";
inline constexpr std::string_view kWrite = "Записать макет в панель.";
inline constexpr std::string_view kRead = "Прочитать макет из панели в окно.";
inline constexpr std::string_view kTest =
    "Показывать на панели бегущий счётчик, пока тест не остановлен.";
inline constexpr std::string_view kLogLines = "Строки обмена с панелью; новые добавляются внизу.";
// A line of a screen of the panel's face: %1 its number, %2 its parameter, %3 the unit.
inline constexpr std::string_view kLine = "Строка %1: %2";
inline constexpr std::string_view kLineWithUnit = "Строка %1: %2, %3";
}  // namespace accessible

// --- The names a file dialog suggests: Russian words, a space between them ---------------------

namespace file_names {
// A layout, and a sheet of it, while the layout stands in no file of its own.
inline constexpr std::string_view kUnnamedLayout = "макет панели";
// The exchange log: %1 when it is saved, in kLogTimeFormat (Qt's date format).
inline constexpr std::string_view kLog = "журнал обмена %1";
inline constexpr std::string_view kLogTimeFormat = "yyyy-MM-dd HH-mm-ss";
}  // namespace file_names

// --- Layout files: the file dialogs, and why a file is no layout file -----------------------

namespace layout_files {
inline constexpr std::string_view kFilter = "Макеты панели (*.json)";
inline constexpr std::string_view kOpenTitle = "Открыть макет";
inline constexpr std::string_view kSaveTitle = "Сохранить макет";
inline constexpr std::string_view kNoRegularFile = "Это не обычный файл: устройство или канал.";
}  // namespace layout_files

// --- The exchange log -------------------------------------------------------------------------

namespace exchange_log {
inline constexpr std::string_view kTitle = "Журнал обмена";  // also its context menu entry
inline constexpr std::string_view kSaveButton = "Сохранить…";
inline constexpr std::string_view kClearButton = "Очистить";
inline constexpr std::string_view kSaveTitle = "Сохранить журнал обмена";
// A name ending in .pcapng is saved as a capture for Wireshark, whichever filter is chosen.
inline constexpr std::string_view kFilter =
    "Журналы обмена (*.log);;Захваты для Wireshark (*.pcapng);;Все файлы (*)";
}  // namespace exchange_log

// --- The view of the panel, and the sheet saved or printed from it ----------------------------

namespace panel_view {
inline constexpr std::string_view kTitle = "Вид панели";  // also its context menu entry
inline constexpr std::string_view kTip = "Щелчок по экрану показывает его в окне макета";
inline constexpr std::string_view kSaveImageButton = "Сохранить изображение…";
inline constexpr std::string_view kSavePdfButton = "Сохранить PDF…";
inline constexpr std::string_view kPrintButton = "Печать…";
inline constexpr std::string_view kSaveImageTitle = "Сохранить изображение панели";
inline constexpr std::string_view kImageFilter = "Изображение PNG (*.png);;Рисунок SVG (*.svg)";
inline constexpr std::string_view kSavePdfTitle = "Сохранить PDF панели";
inline constexpr std::string_view kPdfFilter = "Документ PDF (*.pdf)";
inline constexpr std::string_view kPrintTitle = "Печать макета";
// The name a sheet's file is offered under when the layout stands in no file.
inline constexpr std::string_view kPrinterDidNotStart = "принтер не начал печать";

// On the face of the panel, in the view and on the sheet.
inline constexpr std::string_view kScreen = "Экран %1";
inline constexpr std::string_view kScreenShownNow = "Экран %1 — сейчас";
inline constexpr std::string_view kSampleCaption = "значения — образец";
inline constexpr std::string_view kNoScreens = "Нет экранов";

// On the sheet.
inline constexpr std::string_view kSheetTitle = "Макет индикаторной панели";
inline constexpr std::string_view kConverter = "Преобразователь: %1";
inline constexpr std::string_view kNoConverter = "не выбран";
inline constexpr std::string_view kTime = "Время индикации: %1 с";
inline constexpr std::string_view kScreensAndLines = "Экранов: %1, строк на экране: %2";
inline constexpr std::string_view kLayoutFile = "Файл макета: %1";
inline constexpr std::string_view kNotWritten = "файл не записан";
}  // namespace panel_view

// --- The port choice --------------------------------------------------------------------------

namespace port_choice {
inline constexpr std::string_view kTitle = "Другой порт";
inline constexpr std::string_view kPrompt =
    "Путь к последовательному порту: устройство, ссылка на него или имя в /dev/serial/by-id/.\n"
    "Порт на сервере в сети: socket://узел:порт или rfc2217://узел:порт.";
}  // namespace port_choice

// --- The context menu's entries, for the keys that run the same ----------------------------

namespace menu {
inline constexpr std::string_view kOpenLayout = "Открыть макет…";
inline constexpr std::string_view kSaveLayout = "Сохранить макет";
inline constexpr std::string_view kSaveLayoutAs = "Сохранить макет как…";
inline constexpr std::string_view kWriteAndCheck = "Записать и проверить";
inline constexpr std::string_view kScreen = "Экран %1";
inline constexpr std::string_view kOtherPort = "Другой порт…";
// Offered while the chosen port is one added with kOtherPort.
inline constexpr std::string_view kRemovePort = "Убрать из списка";
inline constexpr std::string_view kFindPanels = "Найти табло…";
// The exchange log's and the panel view's entries are their titles.
}  // namespace menu

// --- "Найти табло…": its window and its questions -----------------------------------------

namespace scan {
inline constexpr std::string_view kTitle = "Поиск табло";
// %1 how many ports ("3 порта"), %2 the ports, one a line.
inline constexpr std::string_view kAskToSend =
    "Запрос чтения будет послан на %1:\n%2\n\n"
    "Табло он не меняет, но если на какой-то из этих линий другое устройство, оно тоже его "
    "получит. Искать табло?";
inline constexpr std::string_view kFind = "Искать";
inline constexpr std::string_view kNoPorts =
    "Искать табло негде: в списке нет ни одного порта.\n"
    "Подключите преобразователь или добавьте порт командой «Другой порт…».";
inline constexpr std::string_view kPortColumn = "Порт";
inline constexpr std::string_view kAnswerColumn = "Ответ";
inline constexpr std::string_view kAsking = "опрашивается…";
inline constexpr std::string_view kNotAsked = "не опрошен: поиск отменён";
inline constexpr std::string_view kUnderTest = "на нём идёт тест этого окна, он не опрошен";
// %1 ports answered, %2 all, %3 panels found ("1 табло").
inline constexpr std::string_view kProgress = "Опрошено %1 из %2, найдено табло: %3";
inline constexpr std::string_view kDone = "Поиск окончен: опрошено %1 из %2, найдено табло: %3";
inline constexpr std::string_view kChoose = "Выбрать";
inline constexpr std::string_view kClose = "Закрыть";
inline constexpr std::string_view kRowsName = "Порты и их ответы";
// %1 the port.
inline constexpr std::string_view kAskToRead = "Порт %1 выбран.\nПрочитать раскладку табло?";
inline constexpr std::string_view kRead = "Прочитать";
inline constexpr std::string_view kDontRead = "Не читать";
}  // namespace scan

// --- Message boxes: the questions, the windows' own failures, the buttons ---------------------

namespace boxes {
inline constexpr std::string_view kAskToSaveComposed =
    "Макет изменён и не сохранён ни в файле, ни в панели.\n"
    "Сохранить его в файл?";
inline constexpr std::string_view kAskToSaveFile =
    "Макет изменён после того, как был открыт или сохранён в «%1».\n"
    "Сохранить изменения?";
inline constexpr std::string_view kAskToRecover =
    "Когда программу в прошлый раз остановили, макет не был сохранён. Он сбережён.\n"
    "Восстановить его?";
// Followed by the file and why.
inline constexpr std::string_view kLogNotSaved = "Журнал обмена не сохранён: ";
inline constexpr std::string_view kLogStaysInWindow =
    "\n\nЖурнал остался в окне. Сохраните его в другую папку или под другим именем.";
inline constexpr std::string_view kViewNotSaved = "Вид панели не сохранён: ";

inline constexpr std::string_view kOk = "ОК";  // Cyrillic, as Russian systems write it
inline constexpr std::string_view kCancel = "Отмена";
inline constexpr std::string_view kSave = "Сохранить";
inline constexpr std::string_view kDontSave = "Не сохранять";
inline constexpr std::string_view kRecover = "Восстановить";
inline constexpr std::string_view kDontRecover = "Не восстанавливать";
}  // namespace boxes

}  // namespace tavik::words
