// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/line_texts.h"

#include "layout/catalogue.h"
#include "layout/panel_layout.h"

namespace tavik {

std::optional<LineTexts> TextsOfCode(int converter, std::uint8_t code) {
  const auto item = OfferedItem(converter, code);
  if (!item)
    return std::nullopt;
  // OfferedItem yields an item only where the converter has a family, so this optional holds a
  // value. For Pellan, code 2 is item 3: "Qbat" and "Ah".
  const auto family = *FamilyOfConverter(converter);
  const auto at = static_cast<std::size_t>(*item);
  return LineTexts{NamesOf(family)[at], UnitsOf(family)[at]};
}

std::string UnnamedCodeText(int code) {
  return "код " + std::to_string(code);
}

}  // namespace tavik
