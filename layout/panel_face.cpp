// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/panel_face.h"

#include <algorithm>

#include "layout/catalogue.h"
#include "layout/line_texts.h"
#include "text/cp1251.h"

namespace tavik {

namespace {

// A code the family has no parameter for goes out as "пусто" with its code kept (TextsOfCode);
// on the face it is shown by its number, as a code the lists do not offer is.
FaceLine LineOf(int converter, std::uint8_t code) {
  const auto texts = TextsOfCode(converter, code);
  const auto family = FamilyOfConverter(converter);
  const bool named = code == kEmptyCode || (family && ItemOfCode(*family, code) > 0);
  if (texts && named)
    return {.code = code, .name = Cp1251ToUtf8(texts->name), .unit = Cp1251ToUtf8(texts->unit)};
  return {.code = code, .name = UnnamedCodeText(code), .unit = "", .offered = false};
}

}  // namespace

PanelFace FaceOf(const PanelLayout& layout) {
  const int screens = std::clamp(layout.screens, 0, kMaxScreens);
  const int lines = std::clamp(layout.lines, 0, kMaxLines);
  PanelFace face;
  face.screens.resize(static_cast<std::size_t>(screens));
  for (int s = 0; s < screens; ++s) {
    auto& shown = face.screens[static_cast<std::size_t>(s)].lines;
    for (int l = 0; l < lines; ++l)
      shown.push_back(
          LineOf(layout.converter,
                 layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)]));
  }
  return face;
}

}  // namespace tavik
