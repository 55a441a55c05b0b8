// SPDX-License-Identifier: GPL-3.0-or-later
// The name and the unit a line's code carries to the panel: one rule for the names and units
// frames and for every view of the panel's face, so that they cannot tell different stories.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

struct LineTexts {
  std::string_view name;  // Windows-1251
  std::string_view unit;
};

// What the frames carry for `code` under the converter at `converter`: the empty line's code,
// and any code the family does not know, carry "пусто" and " ". nullopt when the converter's
// lists do not offer the code (or there is no converter there): such a line never goes out.
std::optional<LineTexts> TextsOfCode(int converter, std::uint8_t code);

// A code no list names, as every view shows it: "код 40". UTF-8.
std::string UnnamedCodeText(int code);

}  // namespace tavik
