// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/panel_layout.h"

#include "layout/catalogue.h"

namespace tavik {

std::optional<int> OfferedItem(int converter, std::uint8_t code) {
  const auto family = FamilyOfConverter(converter);
  if (!family)
    return std::nullopt;
  // A code the family does not know is item 0: it goes out as "пусто" with its code kept.
  const int item = ItemOfCode(*family, code);
  if (item >= ListLength(converter))
    return std::nullopt;
  return item;
}

}  // namespace tavik
