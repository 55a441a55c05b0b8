// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/catalogue.h"

#include "text/cp1251.h"

namespace tavik {

namespace {
// Entry 0 of all three name tables, so list index 0 is the empty line under whichever family is
// chosen.
constexpr std::string_view kEmpty = "пусто"_cp;

// The range check comes before the cast because a negative position would become a huge
// std::size_t. FamilyOfConverter and ListLength get their answers for positions outside the list
// from this nullptr.
constexpr const ConverterModel* ModelAt(int position) {
  if (position < 0 || position >= kConverterCount)
    return nullptr;
  return &kConverterModels[static_cast<std::size_t>(position)];
}

// Each model offers no more entries than its family's table holds.
static_assert([] {
  // Only the types of the tables are read, so their definitions may follow below. A three-phase
  // row with listLength 40 stops the build, as that table has 39 entries.
  for (const auto& model : kConverterModels) {
    const std::size_t bound =
        model.family == ConverterFamily::kThreePhase   ? std::tuple_size_v<decltype(g_namesAc)>
        : model.family == ConverterFamily::kTwoChannel ? std::tuple_size_v<decltype(g_namesDc)>
                                                       : std::tuple_size_v<decltype(g_namesBat)>;
    if (model.listLength < 1 || static_cast<std::size_t>(model.listLength) > bound)
      return false;
  }
  return true;
}());
}  // namespace

const std::array<std::string_view, kConverterCount> g_converterNames = [] {
  std::array<std::string_view, kConverterCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = kConverterModels[i].name;
  return names;
}();

// The order is binding: a model offers the first listLength entries, so KR1xx with 15 ends at
// "Ucp" (index 14), and the index also fixes the parameter code.
const std::array<std::string_view, 39> g_namesAc = {
    kEmpty, "Ua",  "Ub",  "Uc",  "Uf.cp", "Uo",  "Ia",  "Ib",  "Ic", "Icp",  "Io",   "Uab",  "Ubc",
    "Uca",  "Ucp", "Pa",  "Pb",  "Pc",    "P",   "Qa",  "Qb",  "Qc", "Q",    "Sa",   "Sb",   "Sc",
    "S",    "Qfa", "Qfb", "Qfc", "F",     "PFa", "PFb", "PFc", "PF", "DPFa", "DPFb", "DPFc", "DPF"};

// Paired with g_namesAc by index alone: index 30 is "F" there and "Hz" here. An entry moved in one
// table must move in the other.
const std::array<std::string_view, 39> g_unitsAc = {
    " ",  "V",   "V",   "V",   "V",  "V", "A",   "A",   "A",   "A",   "A",  "V",  "V",
    "V",  "V",   "W",   "W",   "W",  "W", "var", "var", "var", "var", "VA", "VA", "VA",
    "VA", "var", "var", "var", "Hz", " ", " ",   " ",   " ",   " ",   " ",  " ",  " ",
};

const std::array<std::string_view, 36> g_namesDc = {
    kEmpty, "Udc1", "Idc1", "Pdc1", "Wdc1",   "Qdc1",   "Uac1",   "Iac1",   "P1",
    "Pq1",  "Ps1",  "PF1",  "W1",   "F1",     "Uacdc1", "Iacdc1", "Pacdc1", "Wacdc1",
    "Udc2", "Idc2", "Pdc2", "Wdc2", "Qdc2",   "Uac2",   "Iac2",   "P2",     "Pq2",
    "Ps2",  "PF2",  "W2",   "F2",   "Uacdc2", "Iacdc2", "Pacdc2", "Wacdc2", "ETA"};

const std::array<std::string_view, 36> g_unitsDc = {
    " ",  "V",  "A",   "W",  "Wh", "Ah", "V",  "A", "W", "var", "VA", " ",
    "Wh", "Hz", "V",   "A",  "W",  "Wh", "V",  "A", "W", "Wh",  "Ah", "V",
    "A",  "W",  "var", "VA", " ",  "Wh", "Hz", "V", "A", "W",   "Wh", "%"};

const std::array<std::string_view, 4> g_namesBat = {kEmpty, "Ibat", "Ubat", "Qbat"};
const std::array<std::string_view, 4> g_unitsBat = {" ", "A", "V", "Ah"};

// Index 0 gets 255, since code 0 is already a real parameter; the others get index less one, so
// index 1 is code 0 and index 38 is code 37.
const std::array<std::uint8_t, 39> g_codeTable = [] {
  std::array<std::uint8_t, 39> table{};
  table[0] = kEmptyCode;
  for (std::size_t i = 1; i < table.size(); ++i)
    table[i] = static_cast<std::uint8_t>(i - 1);
  return table;
}();

std::optional<ConverterFamily> FamilyOfConverter(int position) {
  if (const auto* model = ModelAt(position))
    return model->family;
  return std::nullopt;
}

bool IsBatteryConverter(int position) {
  // An empty optional equals no family, so a position outside the list gives false.
  return FamilyOfConverter(position) == ConverterFamily::kBattery;
}

std::optional<int> ConverterOfFamily(int family) {
  // Several models share a family and the first row wins: family 0 gives position 0 (KR4xx), never
  // KR3xx.
  for (int position = 0; position < kConverterCount; ++position) {
    if (static_cast<int>(kConverterModels[static_cast<std::size_t>(position)].family) == family)
      return position;
  }
  return std::nullopt;
}

int ListLength(int position) {
  const auto* model = ModelAt(position);
  return model ? model->listLength : 0;
}

std::uint8_t CodeOfItem(int item) {
  // A negative item wraps to a huge index, so at() throws std::out_of_range for it just as for 39
  // and above.
  return g_codeTable.at(static_cast<std::size_t>(item));
}

int ItemOfCode(ConverterFamily family, std::uint8_t code) {
  // Bounded by the family's table, not the model's list, so the result can exceed what the model
  // offers; OfferedItem checks that. For a battery, code 2 gives 3 ("Qbat") and code 20 gives 0,
  // the same as code 255.
  const auto bound = NamesOf(family).size();
  for (std::size_t i = 0; i < bound; ++i) {
    if (g_codeTable[i] == code)
      return static_cast<int>(i);
  }
  return 0;
}

std::span<const std::string_view> NamesOf(ConverterFamily family) {
  switch (family) {
    case ConverterFamily::kThreePhase:
      return g_namesAc;
    case ConverterFamily::kTwoChannel:
      return g_namesDc;
    case ConverterFamily::kBattery:
      return g_namesBat;
  }
  // Reached only by a value that is none of the enumerators; the empty span makes ItemOfCode
  // return 0.
  return {};
}

std::span<const std::string_view> UnitsOf(ConverterFamily family) {
  switch (family) {
    case ConverterFamily::kThreePhase:
      return g_unitsAc;
    case ConverterFamily::kTwoChannel:
      return g_unitsDc;
    case ConverterFamily::kBattery:
      return g_unitsBat;
  }
  return {};
}

}  // namespace tavik
