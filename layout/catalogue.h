// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed catalogue: the six converters, the three parameter families with their names and
// units (Windows-1251), and the one-byte parameter codes carried in frames.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavik {

enum class ConverterFamily : std::uint8_t {
  kThreePhase = 0,
  kTwoChannel = 1,
  kBattery = 2,
};

inline constexpr int kConverterCount = 6;
inline constexpr int kPellanPosition = 5;  // the battery converter: three lines, one screen
inline constexpr std::uint8_t kEmptyCode = 255;

extern const std::array<std::string_view, kConverterCount> g_converterNames;

extern const std::array<std::string_view, 39> g_namesAc;
extern const std::array<std::string_view, 39> g_unitsAc;
extern const std::array<std::string_view, 36> g_namesDc;
extern const std::array<std::string_view, 36> g_unitsDc;
extern const std::array<std::string_view, 4> g_namesBat;
extern const std::array<std::string_view, 4> g_unitsBat;

// List index -> parameter code; one table serves every family.
extern const std::array<std::uint8_t, 39> g_codeTable;

// Positions 0-3 are three-phase, 4 two-channel, 5 battery; any other position has no family.
std::optional<ConverterFamily> FamilyOfConverter(int position);
// Family 0 -> position 0, 1 -> 4, 2 -> 5; any other value has no position.
std::optional<int> ConverterOfFamily(int family);
// Entries a line list offers at this position: 39, 30, 19, 15, 36, 4; 0 for any other position.
int ListLength(int position);
// Parameter code of a list index 0..38.
std::uint8_t CodeOfItem(int item);
// List index of a code within the family's whole table; 0 ("пусто") when the code is not there.
int ItemOfCode(ConverterFamily family, std::uint8_t code);

// The family's whole name and unit tables.
std::span<const std::string_view> NamesOf(ConverterFamily family);
std::span<const std::string_view> UnitsOf(ConverterFamily family);

}  // namespace tavik
