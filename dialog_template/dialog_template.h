// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog template 102 as data: every control with its identifier, kind, text, place and size in
// dialog units, and the styles that matter. Both windows are built from this one table.
#pragma once

#include <span>
#include <string_view>

namespace tavik::res {

enum class ControlKind {
  kComboBox,
  kPushButton,
  kLabel,
  kGroupBox,
  kRadioButton,
  kEdit,
  kSpin,
  kCheckBox
};

enum class Align { kLeft, kCentre };

struct DialogUnits {
  int x, y, width, height;  // for a combo box, the height is that of its dropped-down list
};

struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string_view text;  // Windows-1251
  DialogUnits rect;
  bool tabStop = false;
  bool startsGroup = false;
  Align align = Align::kCentre;
  int buddy = 0;  // spin controls: the edit before them
};

struct DialogTemplate {
  std::string_view caption;  // Windows-1251
  int width, height;         // dialog units
  std::string_view fontFace;
  int fontPoints;
  std::span<const ControlTemplate> controls;  // template order = tab order = stacking order
};

const DialogTemplate& MainDialogTemplate();

}  // namespace tavik::res
