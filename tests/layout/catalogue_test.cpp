// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "text/cp1251.h"

namespace tavik {
namespace {

TEST(Catalogue, EmptyLineIsWindows1251AndEveryTableStartsWithIt) {
  // The _cp suffix yields Windows-1251, one byte a letter, so this five-letter word is five bytes,
  // where UTF-8 would need ten. The expected bytes are spelled as escapes and do not pass through
  // the suffix under test.
  EXPECT_EQ("пусто"_cp, std::string_view("\xEF\xF3\xF1\xF2\xEE"));
  for (auto family :
       {ConverterFamily::kThreePhase, ConverterFamily::kTwoChannel, ConverterFamily::kBattery}) {
    EXPECT_EQ(NamesOf(family)[0], "пусто"_cp);
    EXPECT_EQ(UnitsOf(family)[0], " ");
    // Names and units are parallel tables read with one item number, so a difference in size would
    // leave an item with a name and no unit, or the reverse.
    EXPECT_EQ(NamesOf(family).size(), UnitsOf(family).size());
  }
}

TEST(Catalogue, ConverterRows) {
  struct Row {
    std::string_view text;
    ConverterFamily family;
    // Counts the empty line at item 0, so the last parameter offered stands at listLength - 1.
    // KR3xx has 30: item 29 is Qfc, which travels as code 28.
    int listLength;
    std::string_view lastOffered;
  };
  const Row rows[] = {
      {"KR4xx", ConverterFamily::kThreePhase, 39, "DPF"},
      {"KR3xx", ConverterFamily::kThreePhase, 30, "Qfc"},
      {"KR2xx", ConverterFamily::kThreePhase, 19, "P"},
      {"KR1xx", ConverterFamily::kThreePhase, 15, "Ucp"},
      {"DCM-2", ConverterFamily::kTwoChannel, 36, "ETA"},
      {"Pellan", ConverterFamily::kBattery, 4, "Qbat"},
  };
  // Each row found by its name, in the list's order; a model without a row here, or a row
  // without its model, is named.
  int previous = -1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto found = std::find(g_converterNames.begin(), g_converterNames.end(), row.text);
    // Must stop the test here: the end iterator would otherwise become a position one past the
    // last model.
    ASSERT_NE(found, g_converterNames.end()) << row.text << " is not in the catalogue";
    const int position = static_cast<int>(found - g_converterNames.begin());
    EXPECT_GT(position, previous) << row.text << " stands before the row above it";
    previous = position;
    EXPECT_EQ(FamilyOfConverter(position), row.family);
    EXPECT_EQ(ListLength(position), row.listLength);
    // The KR models share one three-phase table and differ only in how much of its front they
    // offer, so a parameter inserted early in the table shifts these rows together.
    EXPECT_EQ(NamesOf(row.family)[static_cast<std::size_t>(row.listLength - 1)], row.lastOffered);
  }
  // The loop above catches a row without a model; this one goes the other way and catches a model
  // without a row.
  for (const std::string_view name : g_converterNames) {
    EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                            [name](const Row& row) { return row.text == name; }))
        << name << " has no row in this test: add one";
  }
  EXPECT_EQ(FamilyOfConverter(-1), std::nullopt);
  EXPECT_EQ(FamilyOfConverter(kConverterCount), std::nullopt);
}

TEST(Catalogue, ModelsHaveUniqueAsciiNamesAndTheFirstOfAFamilyAnswersForIt) {
  for (int position = 0; position < kConverterCount; ++position) {
    const auto& model = kConverterModels[static_cast<std::size_t>(position)];
    SCOPED_TRACE(model.name);
    for (const char c : model.name)
      EXPECT_TRUE(c > ' ' && c < 0x7F);
    // Looking only at earlier positions still meets each pair of models once.
    for (int other = 0; other < position; ++other)
      EXPECT_NE(kConverterModels[static_cast<std::size_t>(other)].name, model.name);
    const auto first = ConverterOfFamily(static_cast<int>(model.family));
    ASSERT_TRUE(first.has_value());
    // The model at this position belongs to the family itself, so the first of that family cannot
    // stand after it.
    EXPECT_LE(*first, position);
    EXPECT_EQ(FamilyOfConverter(*first), model.family);
    EXPECT_EQ(IsBatteryConverter(position), model.family == ConverterFamily::kBattery);
  }
  EXPECT_FALSE(IsBatteryConverter(kConverterCount));
}

// Takes a family number, not a position, and several models share family 0: a KR1xx turned into
// its family and back comes out as KR4xx.
TEST(Catalogue, ConverterOfFamilyIsNotTheInverse) {
  EXPECT_EQ(ConverterOfFamily(0), PositionOfModel("KR4xx"));
  EXPECT_EQ(ConverterOfFamily(1), PositionOfModel("DCM-2"));
  EXPECT_EQ(ConverterOfFamily(2), PositionOfModel("Pellan"));
  EXPECT_EQ(ConverterOfFamily(3), std::nullopt);
  EXPECT_EQ(ConverterOfFamily(255), std::nullopt);
}

TEST(Catalogue, CodesOfItems) {
  // The code is the item less one; item 0 has no parameter and takes 255, the value 0 - 1 leaves
  // in eight bits.
  EXPECT_EQ(CodeOfItem(0), 255);
  EXPECT_EQ(CodeOfItem(1), 0);
  EXPECT_EQ(CodeOfItem(38), 37);
}

// No model is passed, so a code past a short model's list is still found: 37 gives item 38
// although KR1xx offers only items 0 to 14. An unknown code gives 0 just as 255 does, so the
// result alone cannot tell them apart.
TEST(Catalogue, ItemOfCodeSearchesTheWholeFamilyTable) {
  struct Case {
    ConverterFamily family;
    // An int prints as a number in the failure message; a std::uint8_t would be streamed as a
    // character.
    int code;
    int item;
  };
  const Case cases[] = {
      {ConverterFamily::kThreePhase, 0, 1},   {ConverterFamily::kThreePhase, 37, 38},
      {ConverterFamily::kThreePhase, 38, 0},  {ConverterFamily::kThreePhase, 20, 21},
      {ConverterFamily::kThreePhase, 255, 0}, {ConverterFamily::kTwoChannel, 34, 35},
      {ConverterFamily::kTwoChannel, 35, 0},  {ConverterFamily::kTwoChannel, 36, 0},
      {ConverterFamily::kBattery, 0, 1},      {ConverterFamily::kBattery, 1, 2},
      {ConverterFamily::kBattery, 2, 3},      {ConverterFamily::kBattery, 3, 0},
      {ConverterFamily::kBattery, 255, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemOfCode(c.family, static_cast<std::uint8_t>(c.code)), c.item)
        << "family " << static_cast<int>(c.family) << " code " << c.code;
  }
}

TEST(Catalogue, OneCodeNamesDifferentParametersByFamily) {
  // Code 5 is item 6 in both tables, yet a different parameter in each: a code can be read only
  // together with its family.
  EXPECT_EQ(g_namesAc[static_cast<std::size_t>(ItemOfCode(ConverterFamily::kThreePhase, 5))], "Ia");
  EXPECT_EQ(g_namesDc[static_cast<std::size_t>(ItemOfCode(ConverterFamily::kTwoChannel, 5))],
            "Uac1");
  EXPECT_EQ(g_namesAc[1], "Ua");
  EXPECT_EQ(g_namesDc[1], "Udc1");
  EXPECT_EQ(g_namesBat[1], "Ibat");
}

TEST(Catalogue, UnitsOfPowerFactorsAreASingleSpace) {
  // Items 31 to 38 are codes 30 to 37, the end of the three-phase table. Their unit is one space,
  // not an empty string, and item 30 just before them still has a real unit.
  for (std::size_t item = 31; item <= 38; ++item)
    EXPECT_EQ(g_unitsAc[item], " ") << g_namesAc[item];
  EXPECT_EQ(g_unitsDc[11], " ");  // PF1
  EXPECT_EQ(g_unitsDc[28], " ");  // PF2
  EXPECT_EQ(g_unitsAc[30], "Hz");
  EXPECT_EQ(g_unitsDc[35], "%");
}

}  // namespace
}  // namespace tavik
