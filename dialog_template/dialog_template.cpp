// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_template/dialog_template.h"

#include "dialog_template/control_ids.h"
#include "text/cp1251.h"

namespace tavik::res {

namespace {

using K = ControlKind;

// Template order is the order Tab visits the controls in, as the eye reads the window: the mode
// box from its top left (the converter, the time, the count, the line mode, the screens), then the
// port and the exchange buttons, then the eight lines. Each label comes before the control it
// names. The group boxes come last, under everything.
constexpr ControlTemplate kControls[] = {
    {kConverterLabel, K::kLabel, "Преобразователь"_cp, {11, 18, 54, 9}},
    {kConverterList, K::kComboBox, "", {11, 30, 56, 95}, true},
    {kStaticLabel,
     K::kLabel,
     "Время индикации, с "_cp,
     {74, 15, 74, 12},
     false,
     false,
     Align::kLeft},
    {kTimeEdit, K::kEdit, "", {91, 28, 28, 14}, true, false, Align::kLeft},
    {kTimeSpin, K::kSpin, "", {119, 28, 10, 14}, false, false, Align::kLeft, kTimeEdit},
    {kStaticLabel, K::kLabel, "Кол-во экранов"_cp, {153, 15, 55, 12}, false, false, Align::kLeft},
    {kScreensEdit, K::kEdit, "", {157, 28, 28, 14}, true, false, Align::kLeft},
    {kScreensSpin, K::kSpin, "", {185, 28, 10, 14}, false, false, Align::kLeft, kScreensEdit},
    {kLineModeCheck, K::kCheckBox, "3 / 8 строк"_cp, {13, 53, 51, 12}, true, false, Align::kLeft},
    {kScreen1, K::kRadioButton, "Экран 1"_cp, {77, 48, 26, 24}, false, true},
    {kScreen2, K::kRadioButton, "Экран 2"_cp, {104, 48, 26, 24}},
    {kScreen3, K::kRadioButton, "Экран 3"_cp, {131, 48, 26, 24}},
    {kScreen4, K::kRadioButton, "Экран 4"_cp, {158, 48, 26, 24}},
    {kScreen5, K::kRadioButton, "Экран 5"_cp, {185, 48, 26, 24}},
    {kPortLabel, K::kLabel, "COM port", {6, 92, 54, 9}, false, true},
    {kPortList, K::kComboBox, "", {6, 103, 56, 81}, true},
    {kWriteButton, K::kPushButton, "Запись"_cp, {7, 125, 56, 18}, true},
    {kReadButton, K::kPushButton, "Чтение"_cp, {7, 147, 56, 18}, true},
    {kTestButton, K::kPushButton, "Тест"_cp, {7, 170, 56, 18}, true},
    {kStaticLabel, K::kLabel, "Строка 1"_cp, {88, 90, 50, 8}, false, true},
    {LineList(0), K::kComboBox, "", {88, 103, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 2"_cp, {88, 116, 50, 8}, false, true},
    {LineList(1), K::kComboBox, "", {88, 128, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 3"_cp, {88, 142, 50, 8}, false, true},
    {LineList(2), K::kComboBox, "", {88, 153, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 4"_cp, {88, 166, 50, 8}, false, true},
    {LineList(3), K::kComboBox, "", {88, 177, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 5"_cp, {150, 90, 50, 9}, false, true},
    {LineList(4), K::kComboBox, "", {150, 103, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 6"_cp, {150, 117, 50, 8}, false, true},
    {LineList(5), K::kComboBox, "", {150, 128, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 7"_cp, {150, 143, 50, 8}, false, true},
    {LineList(6), K::kComboBox, "", {150, 153, 50, 81}, true},
    {kStaticLabel, K::kLabel, "Строка 8"_cp, {150, 166, 50, 8}, false, true},
    {LineList(7), K::kComboBox, "", {150, 177, 50, 81}, true},
    {kDisplayGroup, K::kGroupBox, "Дисплей"_cp, {77, 80, 139, 114}},
    {kModeGroup, K::kGroupBox, "Выбор режима индикации"_cp, {6, 5, 210, 73}},
};

constexpr DialogTemplate kMainTemplate{"Maruna 4", 223, 202, "Times New Roman", 10, kControls};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
  return kMainTemplate;
}

}  // namespace tavik::res
