// SPDX-License-Identifier: GPL-3.0-or-later
// Control identifiers of dialog template 102, and the other resource numbers.
#pragma once

namespace tavik::res {

inline constexpr int kMainDialog = 102;
inline constexpr int kMainIcon = 128;

inline constexpr int kPortList = 1001;
inline constexpr int kWriteButton = 1002;
inline constexpr int kReadButton = 1003;
inline constexpr int kTestButton = 1004;
inline constexpr int kPortLabel = 1005;
inline constexpr int kScreen1 = 1011;
inline constexpr int kScreen2 = 1012;
inline constexpr int kScreen3 = 1013;
inline constexpr int kLine1 = 1014;  // line lists are 1014..1021, line 1 to line 8
inline constexpr int kScreen4 = 1022;
inline constexpr int kScreen5 = 1023;
inline constexpr int kConverterList = 1024;
inline constexpr int kConverterLabel = 1026;
inline constexpr int kDisplayGroup = 1029;
inline constexpr int kTimeEdit = 1030;
inline constexpr int kTimeSpin = 1031;
inline constexpr int kScreensEdit = 1032;
inline constexpr int kScreensSpin = 1033;
inline constexpr int kLineModeCheck = 1034;
inline constexpr int kModeGroup = 1035;
inline constexpr int kStaticLabel = -1;  // labels the code never addresses

inline constexpr int kLineCount = 8;
constexpr int LineList(int line) {
  return kLine1 + line;
}  // line 0..7

// The radio group in index order: index 0..4 is "Экран 1".."Экран 5".
inline constexpr int kScreenRadios[5] = {kScreen1, kScreen2, kScreen3, kScreen4, kScreen5};

// Window timer 1, the display test's.
inline constexpr int kTestTimer = 1;

}  // namespace tavik::res
