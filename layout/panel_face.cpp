// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/panel_face.h"

#include <algorithm>

#include "layout/line_texts.h"
#include "text/cp1251.h"

namespace tavik {

namespace {

FaceLine LineOf(int converter, std::uint8_t code) {
  if (const auto texts = TextsOfCode(converter, code))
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
