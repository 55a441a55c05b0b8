// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's face as a layout puts it up: the screens in force, each with its lines in force,
// each line the name and the unit the panel receives for its code, as UTF-8 for display. Every
// view of the face (the virtual panel, the command-line tool, the window) is drawn from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/catalogue.h"
#include "layout/panel_layout.h"

namespace tavik {

struct FaceLine {
  std::uint8_t code = kEmptyCode;
  std::string name;  // UTF-8
  std::string unit;  // UTF-8; " " for the empty line and the ratios, as the panel receives it
  // False when no list of the converter offers the code: the line never reaches the panel, and
  // its name says the code instead.
  bool offered = true;

  bool operator==(const FaceLine&) const = default;
};

struct FaceScreen {
  std::vector<FaceLine> lines;
  bool operator==(const FaceScreen&) const = default;
};

struct PanelFace {
  std::vector<FaceScreen> screens;  // in the order the panel cycles through them
  bool operator==(const PanelFace&) const = default;
};

// The face of `layout`. Counts outside the panel's bounds are held to them, and a code no list
// offers, or one the family has no parameter for, is shown by its number ("код 40"), so that any
// layout, even one a write would refuse, has a face and no line passes for another.
PanelFace FaceOf(const PanelLayout& layout);

}  // namespace tavik
