// SPDX-License-Identifier: GPL-3.0-or-later
// Template 102 in the order the eye reads the window: Tab goes through the mode box from its top
// left, then the port and the exchange buttons, then the lines; each label stands before the
// control it names, which is how a screen reader finds a control's name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template/control_ids.h"
#include "dialog_template/dialog_template.h"

namespace tavik::res {
namespace {

TEST(DialogTemplate, TabGoesThroughTheWindowAsTheEyeReadsIt) {
  std::vector<int> tabStops;
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    if (c.tabStop)
      tabStops.push_back(c.id);
  }
  EXPECT_THAT(tabStops,
              ::testing::ElementsAre(kConverterList, kTimeEdit, kScreensEdit, kLineModeCheck,
                                     kPortList, kWriteButton, kReadButton, kTestButton, LineList(0),
                                     LineList(1), LineList(2), LineList(3), LineList(4),
                                     LineList(5), LineList(6), LineList(7)));
}

TEST(DialogTemplate, EveryListAndFieldHasItsLabelJustBeforeIt) {
  const auto controls = MainDialogTemplate().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlKind kind = controls[i].kind;
    if (kind != ControlKind::kComboBox && kind != ControlKind::kEdit)
      continue;
    SCOPED_TRACE(controls[i].id);
    ASSERT_GT(i, 0u);
    EXPECT_EQ(controls[i - 1].kind, ControlKind::kLabel);
    EXPECT_FALSE(controls[i - 1].text.empty());
  }
}

}  // namespace
}  // namespace tavik::res
