// SPDX-License-Identifier: GPL-3.0-or-later
// The radio groups of a template: which buttons form a group, what a click checks, which buttons
// report a click when they take the focus, and where the arrow keys go.
#include "window_seam/radio_groups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dialog_template/control_ids.h"

namespace tavik::res {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using K = ControlKind;

// Groups closed by a label, by a radio button that starts a group, and not by a push button.
constexpr ControlTemplate kControls[] = {
    {1, K::kRadioButton, "", {}, false, true},
    {2, K::kRadioButton, "", {}},
    {3, K::kLabel, "", {}, false, true},
    {4, K::kRadioButton, "", {}},
    {5, K::kRadioButton, "", {}, false, true},
    {6, K::kPushButton, "", {}},
    {7, K::kRadioButton, "", {}},
    {8, K::kRadioButton, "", {}},
};
// The 8 matches the number of entries in kControls and has to follow when a control is added
// there. The ids run from 1 to 8, so 99 below stands for an id the template lacks and 0 is free to
// mean no button.
constexpr DialogTemplate kTemplate{"", 10, 10, "", 8, kControls};

// Button 1 starts a group that label 3 closes, giving {1, 2}. Button 4 follows the label and
// stands alone, because 5 starts the next group. Push button 6 starts no group, so 7 and 8 still
// belong with 5, while 6 itself is left out: {5, 7, 8}.
TEST(RadioGroups, AGroupRunsFromARadioButtonToTheNextControlThatStartsAGroup) {
  const RadioGroups groups(kTemplate);
  const struct {
    int control;
    std::vector<int> group;
  } cases[] = {
      {1, {1, 2}}, {2, {1, 2}},    {3, {}},        {4, {4}}, {5, {5, 7, 8}},
      {6, {}},     {7, {5, 7, 8}}, {8, {5, 7, 8}}, {99, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_THAT(groups.GroupOf(c.control), ElementsAreArray(c.group));
    // An id counts as a radio button exactly when its group is not empty, which covers the label,
    // the push button and the unknown id 99 alike.
    EXPECT_EQ(groups.IsRadio(c.control), !c.group.empty());
  }
}

TEST(RadioGroups, TheScreenButtonsOfTheMainDialogAreOneGroup) {
  const RadioGroups groups(MainDialogTemplate());
  // Asking from each screen button in turn must give the same full group in the same order, so an
  // arrow key or a click works alike wherever it starts.
  for (int screen : kScreenRadios)
    EXPECT_THAT(groups.GroupOf(screen), ElementsAreArray(kScreenRadios));
  EXPECT_FALSE(groups.IsRadio(kLineModeCheck));
  EXPECT_FALSE(groups.IsRadio(kWriteButton));
}

TEST(RadioGroups, AClickLeavesTheClickedButtonAloneCheckedInItsGroup) {
  const RadioGroups groups(kTemplate);
  // The answer lists the whole group in template order, with the buttons to clear as well as the
  // one to check, so a caller can apply it without knowing what was checked before.
  EXPECT_THAT(groups.ChecksAfterClick(7),
              ElementsAre(RadioCheck{5, false}, RadioCheck{7, true}, RadioCheck{8, false}));
  EXPECT_THAT(groups.ChecksAfterClick(1), ElementsAre(RadioCheck{1, true}, RadioCheck{2, false}));
  EXPECT_THAT(groups.ChecksAfterClick(4), ElementsAre(RadioCheck{4, true}));
  EXPECT_THAT(groups.ChecksAfterClick(6), IsEmpty()) << "a push button has no group";
}

// The caller passes in the checked state, as RadioGroups is built from the template alone. Buttons
// 6 and 3 are unchecked too, yet report nothing because they are not radio buttons.
TEST(RadioGroups, OnlyAnUncheckedRadioButtonReportsAClickWhenItTakesTheFocus) {
  const RadioGroups groups(kTemplate);
  const struct {
    int control;
    bool checked;
    bool reports;
  } cases[] = {
      {2, false, true},
      {2, true, false},
      {6, false, false},
      {3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.control << (c.checked ? " checked" : " unchecked"));
    EXPECT_EQ(groups.FocusReportsClick(c.control, c.checked), c.reports);
  }
}

// From 8 forward the search wraps to 5, and with 7 disabled it goes from 5 straight to 8. When no
// other enabled button is left, as from 5 with 7 and 8 disabled or from the lone 4, the result is
// 0 and not the starting button.
TEST(RadioGroups, ArrowsMoveRoundTheGroupPastDisabledButtons) {
  const RadioGroups groups(kTemplate);
  const struct {
    int from;
    bool forward;
    std::set<int> disabled;
    int to;
  } cases[] = {
      {5, true, {}, 7},  {7, true, {}, 8},  {8, true, {}, 5},   {5, false, {}, 8},
      {7, false, {}, 5}, {5, true, {7}, 8}, {8, false, {7}, 5}, {5, true, {7, 8}, 0},
      {4, true, {}, 0},  {1, false, {}, 2}, {6, true, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << (c.forward ? " forward" : " back"));
    // Whether a button is enabled is asked through a callback, since that can change while the
    // groups stay as the template gave them.
    const auto enabled = [&c](int button) { return c.disabled.count(button) == 0; };
    EXPECT_EQ(groups.NextByArrow(c.from, c.forward, enabled), c.to);
  }
}

}  // namespace
}  // namespace tavik::res
