// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/catalogue.h"

#include "text/cp1251.h"

namespace tavik {

namespace {
constexpr std::string_view kEmpty = "пусто"_cp;
constexpr std::array<int, kConverterCount> kListLengths = {39, 30, 19, 15, 36, 4};
}  // namespace

const std::array<std::string_view, kConverterCount> g_converterNames = {"KR4xx", "KR3xx", "KR2xx",
                                                                        "KR1xx", "DCM-2", "Pellan"};

const std::array<std::string_view, 39> g_namesAc = {
    kEmpty, "Ua",  "Ub",  "Uc",  "Uf.cp", "Uo",  "Ia",  "Ib",  "Ic", "Icp",  "Io",   "Uab",  "Ubc",
    "Uca",  "Ucp", "Pa",  "Pb",  "Pc",    "P",   "Qa",  "Qb",  "Qc", "Q",    "Sa",   "Sb",   "Sc",
    "S",    "Qfa", "Qfb", "Qfc", "F",     "PFa", "PFb", "PFc", "PF", "DPFa", "DPFb", "DPFc", "DPF"};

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

const std::array<std::uint8_t, 39> g_codeTable = [] {
  std::array<std::uint8_t, 39> table{};
  table[0] = kEmptyCode;
  for (std::size_t i = 1; i < table.size(); ++i)
    table[i] = static_cast<std::uint8_t>(i - 1);
  return table;
}();

std::optional<ConverterFamily> FamilyOfConverter(int position) {
  if (position >= 0 && position <= 3)
    return ConverterFamily::kThreePhase;
  if (position == 4)
    return ConverterFamily::kTwoChannel;
  if (position == 5)
    return ConverterFamily::kBattery;
  return std::nullopt;
}

std::optional<int> ConverterOfFamily(int family) {
  switch (family) {
    case 0:
      return 0;
    case 1:
      return 4;
    case 2:
      return kPellanPosition;
    default:
      return std::nullopt;
  }
}

int ListLength(int position) {
  if (position < 0 || position >= kConverterCount)
    return 0;
  return kListLengths[static_cast<std::size_t>(position)];
}

std::uint8_t CodeOfItem(int item) {
  return g_codeTable.at(static_cast<std::size_t>(item));
}

int ItemOfCode(ConverterFamily family, std::uint8_t code) {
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
