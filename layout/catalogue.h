// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed catalogue: the converter models, the three parameter families with their names and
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

// A converter model as the converter list offers it. A model of an existing family is added by a
// row here, in the order the list shows it; everything else follows from the rows.
struct ConverterModel {
  std::string_view name;  // ASCII: the list's text and the name in layout files
  ConverterFamily family;
  int listLength;  // entries each line list offers: the first of the family's table
};

inline constexpr std::array kConverterModels = {
    ConverterModel{"KR4xx", ConverterFamily::kThreePhase, 39},
    ConverterModel{"KR3xx", ConverterFamily::kThreePhase, 30},
    ConverterModel{"KR2xx", ConverterFamily::kThreePhase, 19},
    ConverterModel{"KR1xx", ConverterFamily::kThreePhase, 15},
    ConverterModel{"DCM-2", ConverterFamily::kTwoChannel, 36},
    ConverterModel{"Pellan", ConverterFamily::kBattery, 4},
};
inline constexpr int kConverterCount = static_cast<int>(kConverterModels.size());
inline constexpr std::uint8_t kEmptyCode = 255;

// The list position of a model, by its name.
consteval int PositionOfModel(std::string_view name) {
  for (std::size_t i = 0; i < kConverterModels.size(); ++i) {
    if (kConverterModels[i].name == name)
      return static_cast<int>(i);
  }
  throw "no converter model of that name";
}
inline constexpr int kPellanPosition = PositionOfModel("Pellan");

extern const std::array<std::string_view, kConverterCount> g_converterNames;

extern const std::array<std::string_view, 39> g_namesAc;
extern const std::array<std::string_view, 39> g_unitsAc;
extern const std::array<std::string_view, 36> g_namesDc;
extern const std::array<std::string_view, 36> g_unitsDc;
extern const std::array<std::string_view, 4> g_namesBat;
extern const std::array<std::string_view, 4> g_unitsBat;

// List index -> parameter code; one table serves every family.
extern const std::array<std::uint8_t, 39> g_codeTable;

// The family of the model at a list position; a position outside the list has none.
std::optional<ConverterFamily> FamilyOfConverter(int position);
// A battery converter drives three lines on one screen.
bool IsBatteryConverter(int position);
// The first model of a family, by the family's number as a read reply carries it; any other value
// has no position.
std::optional<int> ConverterOfFamily(int family);
// Entries a line list offers at this position; 0 for a position outside the list.
int ListLength(int position);
// Parameter code of a list index 0..38.
std::uint8_t CodeOfItem(int item);
// List index of a code within the family's whole table; 0 ("пусто") when the code is not there.
int ItemOfCode(ConverterFamily family, std::uint8_t code);

// The family's whole name and unit tables.
std::span<const std::string_view> NamesOf(ConverterFamily family);
std::span<const std::string_view> UnitsOf(ConverterFamily family);

}  // namespace tavik
