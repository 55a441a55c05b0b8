// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog as the user meets it: start-up, Enter and Escape, and the data exchange.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>

#include "tests/support/dialog_fixture.h"

namespace tavik::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DialogStart = DialogFixture;

// Drives the dialog as a user would, with typed text, clicks and keys, then compares what the
// controls show with what the dlg members hold. The data exchange joins the two sides. A save, run
// by Enter or UpdateData(true), reads the time, then the count, then the check box, and stops at
// the first refused value. A load, UpdateData(false), copies members to controls without refusing
// a range. The last test takes the parsing of an edit's number on its own.
TEST_F(DialogStart, ShowsTheStartUpValues) {
  EXPECT_THAT(ListItems(res::kPortList), ElementsAre("НЕТ"));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  EXPECT_THAT(ListItems(res::kConverterList),
              ElementsAre("KR4xx", "KR3xx", "KR2xx", "KR1xx", "DCM-2", "Pellan"));
  EXPECT_EQ(window.GetCurSel(res::kConverterList), 0);
  EXPECT_EQ(CheckedScreen(), 0);
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "1");
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "5");
  EXPECT_FALSE(window.GetCheck(res::kLineModeCheck));
  EXPECT_EQ(window.GetWindowText(res::kTestButton), "Старт тест"_cp);
  EXPECT_EQ(window.GetFocus(), res::kPortList);
  EXPECT_EQ(window.SpinRange(res::kTimeSpin), std::make_pair(1, 60));
  EXPECT_EQ(window.SpinRange(res::kScreensSpin), std::make_pair(1, 5));
  EXPECT_EQ(window.BigIcon(), res::kMainIcon);
  EXPECT_EQ(window.SmallIcon(), res::kMainIcon);
  EXPECT_FALSE(window.IsTimerSet(res::kTestTimer));
  EXPECT_FALSE(window.NotificationsLocked());
  EXPECT_THAT(ScreenRadiosEnabled(), Each(true));
  for (int line = 0; line < res::kLineCount; ++line) {
    EXPECT_TRUE(window.IsWindowEnabled(res::LineList(line))) << line;
    EXPECT_EQ(window.GetCount(res::LineList(line)), 39) << line;
  }
  EXPECT_THAT(ShownLines(), ElementsAre("Ua", "Ub", "Uc", "Uf.cp", "Ia", "Ib", "Ic", "Icp"));
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_FALSE(window.EndResult().has_value());

  EXPECT_EQ(dlg.m_nTime, 1);
  EXPECT_EQ(dlg.m_nScreens, 5);
  EXPECT_EQ(dlg.m_nScreen, 0);
  EXPECT_EQ(dlg.m_nLines, 8);
  EXPECT_EQ(dlg.m_bLines3, 0);
  // 1 is the idle state, in which the button offers to start the test and the timer is not set.
  EXPECT_EQ(dlg.m_nTestState, 1);
  EXPECT_EQ(dlg.m_nTestPattern, 0);
  EXPECT_TRUE(dlg.m_txFrame.empty());
  EXPECT_TRUE(dlg.m_rxBytes.empty());
  EXPECT_TRUE(dlg.m_strPort.empty());
}

TEST_F(DialogStart, EnterWithValidValuesChangesNothingAndKeepsTheDialogOpen) {
  // Enter runs a save and leaves the dialog open; only its effect on the members tells that it did
  // anything.
  harness.UserPressEnter();
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_FALSE(window.EndResult().has_value());
  EXPECT_EQ(dlg.m_nTime, 1);
  EXPECT_EQ(dlg.m_nScreens, 5);
  EXPECT_EQ(dlg.m_nScreen, 0);
  EXPECT_EQ(dlg.m_bLines3, 0);
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "1");
}

TEST_F(DialogStart, EnterReadsWhatTheUserSet) {
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "42"));
  ASSERT_TRUE(harness.UserClick(res::kScreen4));
  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  window.SetFocus(res::kTimeEdit);
  harness.UserPressEnter();
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_EQ(dlg.m_nTime, 42);
  // The member counts screens from 0, so the fourth button gives 3.
  EXPECT_EQ(dlg.m_nScreen, 3);
  EXPECT_EQ(dlg.m_bLines3, 1);
}

TEST_F(DialogStart, EscapeEndsTheDialog) {
  harness.UserPressEscape();
  EXPECT_TRUE(window.EndResult().has_value());
}

// Enter with a refused field: the message, the focus, and which members were read.
struct RefusedEnter {
  const char* what;
  const char* time;
  const char* message;
  ControlId focus;
  // The time member after the refusal. Text without a number leaves the start value 1, but a
  // number is stored before its range is checked, so "61" leaves 61.
  int timeAfter;
};

class EnterRefused : public DialogFixture, public ::testing::WithParamInterface<RefusedEnter> {};

TEST_P(EnterRefused, ShowsTheMessageAndStopsAtTheField) {
  const auto& c = GetParam();
  // Members that differ from their controls show whether the exchange reached them.
  dlg.m_nScreens = 4;
  // This sets the control alone; the member stays 0 until a save reads it. The count likewise has
  // 4 in its member and 5 in its edit, so a save that went on past the time would change both
  // members.
  window.SetCheck(res::kLineModeCheck, true);
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, c.time));

  harness.UserPressEnter();

  // Must be an ASSERT, since the lines below index the first message.
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], c.message);
  EXPECT_EQ(window.Messages()[0].caption, kAppTitle);
  EXPECT_EQ(window.Messages()[0].icon, BoxIcon::kExclamation);
  EXPECT_EQ(window.GetFocus(), c.focus);
  // With the focus there and the text selected, the user can type the correction straight over the
  // refused value.
  EXPECT_TRUE(window.IsAllTextSelected(c.focus));
  EXPECT_EQ(dlg.m_nTime, c.timeAfter);
  EXPECT_EQ(dlg.m_nScreens, 4) << "the count after the time is not read";
  EXPECT_EQ(dlg.m_bLines3, 0) << "the check box is never reached";
  EXPECT_FALSE(window.EndResult().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterRefused,
    ::testing::Values(
        RefusedEnter{"empty time", "", "Введите целое число.", res::kTimeEdit, 1},
        RefusedEnter{"letters", "x5", "Введите целое число.", res::kTimeEdit, 1},
        RefusedEnter{"time 0", "0", "Введите целое число от 1 до 60.", res::kTimeEdit, 0},
        RefusedEnter{"time 61", "61", "Введите целое число от 1 до 60.", res::kTimeEdit, 61},
        RefusedEnter{"negative", " -3", "Введите целое число от 1 до 60.", res::kTimeEdit, -3}),
    [](const auto& info) {
      // GoogleTest allows only ASCII letters, digits and underscores in these names, and they must
      // differ within the suite: "time 61" becomes time_61.
      std::string name = info.param.what;
      for (char& ch : name) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      }
      return name;
    });

TEST_F(DialogStart, EnterWithCountSevenShowsTheRangeOneToFiveAndKeepsSeven) {
  ASSERT_TRUE(harness.UserType(res::kScreensEdit, "7"));  // refused once by the count handler
  // Typing 7 has already brought up a message; clearing it leaves Enter's own as the only one
  // compared below.
  window.ClearMessages();
  window.SetCheck(res::kLineModeCheck, true);

  harness.UserPressEnter();

  EXPECT_THAT(MessageTexts(), ElementsAre("Введите целое число от 1 до 5."));
  EXPECT_EQ(window.GetFocus(), res::kScreensEdit);
  EXPECT_TRUE(window.IsAllTextSelected(res::kScreensEdit));
  // The time is valid, so the save gets as far as the count, stores 7 and only then refuses it.
  // The check box comes after that and keeps its member at 0.
  EXPECT_EQ(dlg.m_nScreens, 7);
  EXPECT_EQ(dlg.m_bLines3, 0) << "the check box after the count is not read";
}

TEST_F(DialogStart, DigitsFollowedByOtherCharactersReadAsTheirNumber) {
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "12abc"));
  harness.UserPressEnter();
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_EQ(dlg.m_nTime, 12);
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "12abc") << "a save does not rewrite the text";
}

// --- Load exchange ----------------------------------------------------------------------------

TEST_F(DialogStart, LoadNeverShowsAMessageWhateverTheMembersHold) {
  dlg.m_nTime = 0;
  dlg.m_nScreens = 99;
  dlg.m_nScreen = 7;
  dlg.m_bLines3 = 5;
  // A save would refuse both numbers, 0 for the time and 99 for the count, but a load writes them
  // out as they are.
  EXPECT_TRUE(dlg.UpdateData(false));
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "0");
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "99");
  EXPECT_EQ(CheckedScreen(), -1) << "an index outside the group checks no button";
}

TEST_F(DialogStart, LoadResetsACheckValueOutsideZeroToTwo) {
  struct Case {
    int value, member;
    bool checked;
  };
  // The load corrects the member as well as the control: -1 and 3 both become 0. The value 2 is
  // accepted, stays 2 and shows as checked.
  for (const Case c : {Case{-1, 0, false}, Case{0, 0, false}, Case{1, 1, true}, Case{2, 2, true},
                       Case{3, 0, false}}) {
    SCOPED_TRACE(c.value);
    dlg.m_bLines3 = c.value;
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.m_bLines3, c.member);
    EXPECT_EQ(window.GetCheck(res::kLineModeCheck), c.checked);
  }
}

TEST_F(DialogStart, LoadOfTheCountRunsNoHandlerButTheSpinDoes) {
  ASSERT_TRUE(harness.UserClick(res::kScreen3));
  dlg.m_nScreens = 4;
  dlg.UpdateData(false);
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "4");
  // With a count of 4 the handler would have disabled the fifth button, so finding it enabled
  // shows that the load set the text silently.
  EXPECT_TRUE(window.IsWindowEnabled(res::kScreen5)) << "the count handler did not run";
  EXPECT_EQ(dlg.m_nScreen, 2);

  ASSERT_TRUE(harness.UserStepSpin(res::kScreensSpin, -1));
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "3");
  EXPECT_THAT(ScreenRadiosEnabled(), ElementsAre(true, true, true, false, false));
  // The step from 4 to 3 runs the handler, which disables the buttons past the third and puts the
  // choice back to the first, although index 2 would still fit in three screens.
  EXPECT_EQ(dlg.m_nScreen, 0);
}

TEST_F(DialogStart, NotificationsAreLockedOnlyDuringAnExchange) {
  bool lockedInBox = false;
  // The box is shown from inside the exchange, so this hook sees the lock as it stands while the
  // user reads the message. The empty time below makes the save fail and brings the box up.
  window.onMessageBox = [&](const MessageRecord&) { lockedInBox = window.NotificationsLocked(); };
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, ""));
  EXPECT_FALSE(dlg.UpdateData(true));
  EXPECT_TRUE(lockedInBox);
  EXPECT_FALSE(window.NotificationsLocked()) << "a refused save unlocks again";
}

// --- Reading an edit's number -----------------------------------------------------------------

TEST(ParseLeadingInt, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    // Empty when the text holds no number, which keeps that case apart from a real 0.
    std::optional<int> value;
  };
  // Blanks and one sign may stand before the digits, and reading stops at the first character that
  // is not a digit: "3.9" is 3. The sign must touch a digit, so "- 1" and "--1" give nothing.
  // Leading zeros do not mean octal, and numbers too large for an int stop at INT_MAX or INT_MIN.
  const Case cases[] = {
      {"5", 5},
      {"60", 60},
      {"007", 7},
      {"  7", 7},
      {"\t5", 5},
      {"-3", -3},
      {"+4", 4},
      {" -0", 0},
      {"12abc", 12},
      {"1 2", 1},
      {"3.9", 3},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"a1", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"2147483647", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace tavik::testing
