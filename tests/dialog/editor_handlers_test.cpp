// SPDX-License-Identifier: GPL-3.0-or-later
// The screen layout editor as the user drives it: converter, screen buttons, line lists, the
// line-mode box and the screen count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/catalogue.h"
#include "tests/support/dialog_fixture.h"

namespace tavik::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Start-up codes of the eight lines, which the tests expect on each of the five screens. Code 4 is
// skipped, so a code cannot be worked out from its line: index 3 holds 3, but index 4 holds 5.
constexpr std::array<std::uint8_t, 8> kStartCodes = {0, 1, 2, 3, 5, 6, 7, 8};
// List indices that belong to kStartCodes. Entry 0 of a line list is the empty choice "пусто", so
// a code sits one place further down: code 0 is item 1 and code 8 is item 9. The two arrays must
// change together.
constexpr std::array<std::uint8_t, 8> kStartItems = {1, 2, 3, 4, 6, 7, 8, 9};
// Positions are looked up by model name, so the rows below do not depend on the order of the
// catalogue. Being constexpr, they are ready when the parameter tables are built during static
// initialization.
constexpr int kKr4xx = PositionOfModel("KR4xx"), kKr3xx = PositionOfModel("KR3xx"),
              kKr2xx = PositionOfModel("KR2xx"), kKr1xx = PositionOfModel("KR1xx"),
              kDcm2 = PositionOfModel("DCM-2"), kPellan = PositionOfModel("Pellan");

// The helpers act through the harness as a user would, so the dialog's own handlers run. An ASSERT
// that fails inside a helper leaves only that helper; the test body goes on with its next
// statement.
class LayoutEditor : public DialogFixture {
 protected:
  void ChooseConverter(int position) {
    ASSERT_TRUE(harness.UserSelect(res::kConverterList, position));
  }
  void ClickScreen(int screen) {
    ASSERT_TRUE(harness.UserClick(res::kScreenRadios[screen])) << "screen " << screen + 1;
  }
  void TypeCount(const char* text) {
    // The old text is selected first, so that what is typed replaces the count. With an empty
    // string this leaves the field empty, which is how the emptied count is tested.
    window.SelectAllText(res::kScreensEdit);
    ASSERT_TRUE(harness.UserType(res::kScreensEdit, text));
  }
  void StepCount(int steps) { ASSERT_TRUE(harness.UserStepSpin(res::kScreensSpin, steps)); }
  // Changes the codes and leaves g_screenItems alone. The stale indices are what lets a test see
  // which lines a later click has recomputed.
  void FillCodes(std::uint8_t code) {
    for (auto& screen : g_screenCodes)
      screen.fill(code);
  }
};

TEST_F(LayoutEditor, EveryScreenShowsTheStartUpLayout) {
  // The order starts away from screen 1 and never repeats a screen, so each click is a real change
  // and screen 1 is also reached by coming back to it.
  for (int screen : {1, 4, 2, 0, 3}) {
    ClickScreen(screen);
    EXPECT_EQ(dlg.m_nScreen, screen);
    EXPECT_EQ(CheckedScreen(), screen);
    EXPECT_THAT(ShownLines(), ElementsAre("Ua", "Ub", "Uc", "Uf.cp", "Ia", "Ib", "Ic", "Icp"))
        << "screen " << screen + 1;
  }
  EXPECT_THAT(window.Messages(), IsEmpty());
}

TEST_F(LayoutEditor, ChoosingAParameterStoresItForThatLineOfThatScreenOnly) {
  struct Choice {
    int screen, line, item;
    std::uint8_t code;
    const char* shown;
  };
  // Item 0 stores 255, the code of an empty line; the others store the item less one, as 38 gives
  // 37. Each name differs from what its line shows at start-up, which the check on the
  // neighbouring screen relies on.
  const Choice choices[] = {
      {1, 2, 0, 255, "пусто"}, {0, 0, 38, 37, "DPF"}, {4, 7, 1, 0, "Ua"}, {2, 5, 30, 29, "F"}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.shown);
    // The store is reset before the click, because the click is what loads the lists from it. Each
    // row also names another screen than the one the row before ended on.
    ResetLayoutStore();
    ClickScreen(c.screen);
    ASSERT_TRUE(harness.UserSelect(res::LineList(c.line), c.item));

    for (int s = 0; s < 5; ++s) {
      for (int l = 0; l < 8; ++l) {
        // The whole grid of 40 cells is compared, so a choice that leaks into the same line of
        // another screen, or into another line of this one, fails here with its position.
        const bool chosen = s == c.screen && l == c.line;
        EXPECT_EQ(g_screenCodes[s][l], chosen ? c.code : kStartCodes[l]) << s << "," << l;
        EXPECT_EQ(g_screenItems[s][l], chosen ? c.item : kStartItems[l]) << s << "," << l;
      }
    }
    // Away and back: the choice is still shown, and only there.
    ClickScreen(c.screen == 0 ? 1 : 0);
    EXPECT_NE(ShownLines()[c.line], c.shown);
    ClickScreen(c.screen);
    EXPECT_EQ(ShownLines()[c.line], c.shown);
  }
}

TEST_F(LayoutEditor, SelectionEventWithoutASelectionStoresNothing) {
  window.SetCurSel(res::LineList(1), -1);
  dlg.OnSelchangeLine<2>();
  EXPECT_EQ(g_screenCodes[0][1], kStartCodes[1]);
  EXPECT_EQ(g_screenItems[0][1], kStartItems[1]);
}

// --- Converter --------------------------------------------------------------------------------

struct ConverterRow {
  int position;
  int lowerListLength;  // lists 1 to 3
  int upperListLength;  // lists 4 to 8
  // Line mode the converter brings with it, 3 or 8. With 3, lists 4 to 8 are expected to be
  // disabled.
  int lines;
};

class ConverterChoice : public LayoutEditor, public ::testing::WithParamInterface<ConverterRow> {};

TEST_P(ConverterChoice, RefillsTheListsAndBringsTheLineModeInLine) {
  const auto& row = GetParam();
  // From the other line mode, so that the change is seen: start-up has eight lines.
  if (row.lines == 8) {
    ChooseConverter(kPellan);
  }

  ChooseConverter(row.position);

  for (int line = 0; line < 8; ++line) {
    const auto list = res::LineList(line);
    // Entry counts include "пусто". A list of 39 entries therefore reaches code 37, and the four
    // entries of Pellan are the empty choice and three parameters. Its upper lists hold nothing,
    // not even the empty choice.
    EXPECT_EQ(window.GetCount(list), line < 3 ? row.lowerListLength : row.upperListLength) << line;
    EXPECT_EQ(window.IsWindowEnabled(list), line < 3 || row.lines == 8) << line;
  }
  const auto names = NamesOf(*FamilyOfConverter(row.position));
  // A right count could still hide wrong contents, so the last entry is compared by name as well.
  // The name table is indexed like the list, with the empty choice at 0.
  EXPECT_EQ(window.GetLBText(res::LineList(0), row.lowerListLength - 1),
            names[static_cast<std::size_t>(row.lowerListLength - 1)]);
  EXPECT_EQ(dlg.m_nLines, row.lines);
  EXPECT_EQ(dlg.m_bLines3, row.lines == 3 ? 1 : 0);
  EXPECT_EQ(window.GetCheck(res::kLineModeCheck), row.lines == 3);
  EXPECT_THAT(window.Messages(), IsEmpty());

  // What the box shows is what the line mode then reads back.
  harness.UserPressEnter();
  // Enter runs a data exchange that copies the check box into the member. Had the converter change
  // set only the member and not the box, the old mode would come back at this point.
  EXPECT_EQ(dlg.m_bLines3, row.lines == 3 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachPosition, ConverterChoice,
    ::testing::Values(ConverterRow{kKr4xx, 39, 39, 8}, ConverterRow{kKr3xx, 30, 30, 8},
                      ConverterRow{kKr2xx, 19, 19, 8}, ConverterRow{kKr1xx, 15, 15, 8},
                      ConverterRow{kDcm2, 36, 36, 8}, ConverterRow{kPellan, 4, 0, 3}));

TEST_F(LayoutEditor, Dcm2KeepsTheCodesAndShowsThemAsTwoChannelParameters) {
  ChooseConverter(kDcm2);
  EXPECT_EQ(g_screenCodes[0], kStartCodes);
  // The same codes are read through another name table: code 5, "Ia" under the start-up converter,
  // is "Uac1" here. Only the names change, as the comparison with kStartCodes shows.
  EXPECT_THAT(ShownLines(),
              ElementsAre("Udc1", "Idc1", "Pdc1", "Wdc1", "Uac1", "Iac1", "P1", "Pq1"));
  EXPECT_THAT(ScreenRadiosEnabled(), Each(true));
}

TEST_F(LayoutEditor, ChangingConverterShowsTheScreenBeingEdited) {
  ClickScreen(2);
  // Written straight into the store, past the lists. Screen 1 still has code 0 in this line, so
  // "ETA" can appear only if the converter change shows screen 3 from its current codes.
  g_screenCodes[2][0] = 34;  // "ETA" under the two-channel family
  ChooseConverter(kDcm2);
  EXPECT_EQ(dlg.m_nScreen, 2);
  EXPECT_EQ(CheckedScreen(), 2);
  EXPECT_EQ(ShownLines()[0], "ETA");
}

TEST_F(LayoutEditor, PellanShowsOneScreenOfThreeBatteryLines) {
  // Starting on screen 4 makes the return to screen 1 visible, since this converter leaves only
  // the first button enabled.
  ClickScreen(3);
  ChooseConverter(kPellan);

  for (int line = 0; line < 3; ++line) {
    EXPECT_THAT(ListItems(res::LineList(line)), ElementsAre("пусто", "Ibat", "Ubat", "Qbat"));
  }
  for (int line = 3; line < 8; ++line)
    EXPECT_EQ(window.GetCount(res::LineList(line)), 0);
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "1");
  EXPECT_EQ(dlg.m_nScreens, 1);
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, false, false, false, false));
  EXPECT_EQ(dlg.m_nScreen, 0);
  EXPECT_EQ(CheckedScreen(), 0);
  EXPECT_THAT(ShownLines(), ElementsAre("Ibat", "Ubat", "Qbat", "", "", "", "", ""));
  EXPECT_EQ(g_screenCodes[0], kStartCodes) << "codes stay whatever the converter";
  EXPECT_THAT(window.Messages(), IsEmpty());
}

TEST_F(LayoutEditor, AfterPellanTheScreenButtonsFollowTheCountOnly) {
  ChooseConverter(kPellan);
  ChooseConverter(kKr4xx);
  // Changing back does not restore the old count. It stays at 1, and the buttons are enabled from
  // the count, so screen 2 returns only when the count is raised.
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, false, false, false, false));
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "1");

  StepCount(+1);
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "2");
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, true, false, false, false));
}

TEST_F(LayoutEditor, NoConverterSelectedLeavesTheListsEmptyAndRecomputesNothing) {
  // Code 20 would give list index 21. The index staying at its start value of 1 shows that the
  // handler stopped before recomputing.
  g_screenCodes[0][0] = 20;
  window.SetCurSel(res::kConverterList, -1);
  dlg.OnSelchangeConverter();
  for (int line = 0; line < 8; ++line)
    EXPECT_EQ(window.GetCount(res::LineList(line)), 0);
  EXPECT_EQ(g_screenItems[0][0], kStartItems[0]);
  EXPECT_EQ(g_screenCodes[0][0], 20);
}

// A code shown under a converter: the list index it gets and what the line list then shows. A
// code the list cannot show, one beyond it or one the family has no parameter for, is shown by
// its number and leaves the list without a selection.
struct CodeShown {
  int position;
  std::uint8_t code;
  // Index the store gets, 0 when the family has no parameter for the code. It may lie beyond the
  // end of the list: code 20 gives 21 under KR1xx, whose list has only 15 entries.
  std::uint8_t item;
  const char* shown;
  // False where the list must end up without a selection. Index 0 alone does not tell: code 255
  // selects "пусто" at 0, while code 38 under KR4xx also gets 0 but selects nothing.
  bool selected = true;
};

class CodeUnderConverter : public LayoutEditor, public ::testing::WithParamInterface<CodeShown> {};

TEST_P(CodeUnderConverter, GetsTheListIndexOfItsFamily) {
  const auto& c = GetParam();
  // The code is stored before the converter is chosen, because choosing is what turns codes into
  // indices.
  g_screenCodes[0][0] = c.code;
  ChooseConverter(c.position);
  EXPECT_EQ(g_screenItems[0][0], c.item);
  EXPECT_EQ(ShownLines()[0], c.shown);
  EXPECT_EQ(window.GetCurSel(res::LineList(0)), c.selected ? c.item : -1);
  EXPECT_EQ(g_screenCodes[0][0], c.code) << "showing never changes a code";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeUnderConverter,
    ::testing::Values(CodeShown{kKr1xx, 20, 21, "код 20", false},  // beyond 15 entries
                      CodeShown{kKr1xx, 13, 14, "Ucp"}, CodeShown{kKr4xx, 37, 38, "DPF"},
                      CodeShown{kKr4xx, 38, 0, "код 38", false}, CodeShown{kDcm2, 34, 35, "ETA"},
                      CodeShown{kDcm2, 35, 0, "код 35", false},
                      CodeShown{kDcm2, 36, 0, "код 36", false},
                      CodeShown{kDcm2, 37, 0, "код 37", false}, CodeShown{kPellan, 2, 3, "Qbat"},
                      CodeShown{kPellan, 3, 0, "код 3", false},
                      CodeShown{kKr4xx, 255, 0, "пусто"}));

// --- Which lines a screen button recomputes ---------------------------------------------------

struct Recompute {
  const char* what;
  int position;
  bool threeLines;  // the "3 / 8 строк" box checked by the user
  int screen;
  // Three-line mode shortens the range to 3 only for screen 1; screens 2 and 5 still recompute
  // eight lines. Under Pellan the range is 3 on each screen tried.
  int recomputed;  // the first lines whose list index follows the new codes
};

class ScreenButton : public LayoutEditor, public ::testing::WithParamInterface<Recompute> {};

TEST_P(ScreenButton, RecomputesItsRangeOfLines) {
  const auto& c = GetParam();
  ChooseConverter(c.position);
  if (c.threeLines) {
    ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  }
  // Pellan leaves a count of 1 and only the first button enabled. Four steps bring the count to 5,
  // without which the click on screen 2 or 5 would be refused by the harness.
  if (c.screen > 0 && c.position == kPellan)
    StepCount(+4);  // buttons follow the count again

  FillCodes(10);  // as a read reply would leave the store
  ClickScreen(c.screen);

  const auto family = *FamilyOfConverter(c.position);
  for (int line = 0; line < 8; ++line) {
    // Code 10 gives index 11 under KR4xx, a value that kStartItems does not contain, so a
    // recomputed line cannot be mistaken for one left alone.
    const auto expected = line < c.recomputed ? ItemOfCode(family, 10) : kStartItems[line];
    EXPECT_EQ(g_screenItems[c.screen][line], expected) << "line " << line + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenButton,
                         ::testing::Values(Recompute{"screen1_eight_lines", 0, false, 0, 8},
                                           Recompute{"screen1_three_lines", 0, true, 0, 3},
                                           Recompute{"screen2_three_lines", 0, true, 1, 8},
                                           Recompute{"screen5_three_lines", 0, true, 4, 8},
                                           Recompute{"screen4_eight_lines", kDcm2, false, 3, 8},
                                           Recompute{"screen1_pellan", kPellan, false, 0, 3},
                                           Recompute{"screen2_pellan", kPellan, false, 1, 3},
                                           Recompute{"screen5_pellan", kPellan, false, 4, 3}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- Line mode --------------------------------------------------------------------------------

TEST_F(LayoutEditor, LineModeBoxSwitchesListsFourToEight) {
  ClickScreen(2);
  const auto shownBefore = ShownLines();

  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  EXPECT_EQ(dlg.m_nLines, 3);
  for (int line = 0; line < 8; ++line) {
    EXPECT_EQ(window.IsWindowEnabled(res::LineList(line)), line < 3) << line;
  }
  EXPECT_EQ(ShownLines(), shownBefore) << "their selections stay visible";
  EXPECT_EQ(dlg.m_nScreen, 2);

  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  EXPECT_EQ(dlg.m_nLines, 8);
  for (int line = 0; line < 8; ++line)
    EXPECT_TRUE(window.IsWindowEnabled(res::LineList(line)));
  EXPECT_THAT(window.Messages(), IsEmpty());
}

TEST_F(LayoutEditor, LineModeWithARefusedTimeLeavesTheModeAsItWas) {
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, ""));
  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  EXPECT_THAT(MessageTexts(), ElementsAre("Введите целое число."));
  // The box keeps the tick the user gave it, while both members and the lists stay in eight-line
  // mode, because the exchange stopped at the empty time.
  EXPECT_TRUE(window.GetCheck(res::kLineModeCheck));
  EXPECT_EQ(dlg.m_bLines3, 0);
  EXPECT_EQ(dlg.m_nLines, 8);
  EXPECT_TRUE(window.IsWindowEnabled(res::LineList(7)));
}

// --- Screen count -----------------------------------------------------------------------------

TEST_F(LayoutEditor, LoweringTheCountStepByStepDisablesButtonsAndShowsScreenOne) {
  // Buttons expected after the count goes from 5 to 4, 3 and 2. The run ends at 2 because each
  // pass first clicks screen 2, which has to be enabled for that.
  const std::vector<bool> expected[] = {{true, true, true, true, false},
                                        {true, true, true, false, false},
                                        {true, true, false, false, false}};
  for (const auto& enabled : expected) {
    ClickScreen(1);  // edit screen 2, so that the count brings screen 1 back
    StepCount(-1);
    EXPECT_EQ(ScreenRadiosEnabled(), enabled);
    EXPECT_EQ(dlg.m_nScreen, 0);
    EXPECT_EQ(CheckedScreen(), 0);
    EXPECT_EQ(window.GetFocus(), res::kScreen1);
  }
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "2");
  EXPECT_EQ(dlg.m_nScreens, 2);
  EXPECT_THAT(window.Messages(), IsEmpty());
}

TEST_F(LayoutEditor, TypedCountSetsEveryButtonAtOnce) {
  // From 5 straight to 1, back to 5, then to 3: the buttons are set from the new count itself, in
  // either direction, and not one at a time as with the spin control.
  TypeCount("1");
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, false, false, false, false));
  TypeCount("5");
  EXPECT_THAT(ScreenRadiosEnabled(), Each(true));
  TypeCount("3");
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, true, true, false, false));
  EXPECT_THAT(window.Messages(), IsEmpty());
}

TEST_F(LayoutEditor, RefusedCountIsKeptAndLaterCountsAreIgnoredUntilAnExchangeStoresOne) {
  TypeCount("7");
  EXPECT_THAT(MessageTexts(), ElementsAre("Введите целое число от 1 до 5."));
  // The exchange stores the number before its range is checked, so the member holds 7 although the
  // count was refused. The buttons keep their earlier state.
  EXPECT_EQ(dlg.m_nScreens, 7);
  EXPECT_THAT(ScreenRadiosEnabled(), Each(true));

  TypeCount("2");  // ignored: the member still holds the refused count
  EXPECT_EQ(window.Messages().size(), 1u);
  EXPECT_THAT(ScreenRadiosEnabled(), Each(true));
  EXPECT_EQ(dlg.m_nScreens, 7);

  harness.UserPressEnter();  // an exchange stores 2
  EXPECT_EQ(dlg.m_nScreens, 2);
  TypeCount("3");
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, true, true, false, false));
  EXPECT_EQ(window.Messages().size(), 1u);
}

TEST_F(LayoutEditor, EmptiedCountIsRefusedAndThePreviousCountComesBack) {
  TypeCount("3");
  TypeCount("");
  EXPECT_THAT(MessageTexts(), ElementsAre("Введите целое число."));
  // Unlike a number out of range, text that is no number leaves nothing to store. The member keeps
  // 3 and the field is filled from it again.
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "3");
  EXPECT_EQ(dlg.m_nScreens, 3);
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, true, true, false, false));
}

TEST_F(LayoutEditor, CountChangeOnScreenOneRunsNoSecondShow) {
  // Screen 1 is checked: the focus move reports no click, and nothing is recomputed.
  g_screenCodes[0][0] = 10;
  TypeCount("4");
  // A recompute would have turned code 10 into index 11. The index is still 1, so a count change
  // made on screen 1 does not reload it.
  EXPECT_EQ(g_screenItems[0][0], kStartItems[0]);
  // From another screen the focus click shows screen 1 and recomputes it.
  ClickScreen(3);
  TypeCount("2");
  EXPECT_EQ(g_screenItems[0][0], 11);
  EXPECT_EQ(ShownLines()[0], "Uab");
}

}  // namespace
}  // namespace tavik::testing
