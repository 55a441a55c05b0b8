// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory window against the window contract, and what only the in-memory window offers.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template/control_ids.h"
#include "tests/window_seam/window_contract.h"

namespace {

using tavik::testing::HarnessFactory;
using tavik::testing::MemoryHarness;

// The parameter is a factory, not a finished harness: SetUp calls it to build a new window for
// each test, so no test inherits the state of another. The last argument gives the instance its
// name in the test output.
INSTANTIATE_TEST_SUITE_P(Memory, WindowContract, ::testing::Values(HarnessFactory([] {
                           return std::make_unique<MemoryHarness>();
                         })),
                         [](const auto&) { return std::string("Memory"); });

// A user action reports by its return value whether it was carried out. The ids here exist in the
// template but are of the wrong kind for the action, and that must end in false rather than in a
// failure.
TEST(MemoryWindow, ActionsOnAControlOfAnotherKindDoNothing) {
  MemoryHarness harness;
  auto& window = harness.memory();
  EXPECT_FALSE(window.UserSelect(tavik::res::kScreensEdit, 0));
  EXPECT_FALSE(window.UserType(tavik::res::kPortList, "1"));
  EXPECT_FALSE(window.UserStepSpin(tavik::res::kScreensEdit, 1));
  EXPECT_FALSE(window.UserSelect(tavik::res::kPortList, 0)) << "no item 0 in an empty list";
}

TEST(MemoryWindow, MessageBoxHookRunsWhileTheBoxIsOpen) {
  MemoryHarness harness;
  auto& window = harness.memory();
  // The start value of -1 tells a hook that never ran from one that ran before the box was
  // recorded, which would leave 0.
  int seenWhileOpen = -1;
  window.onMessageBox = [&](const tavik::MessageRecord&) {
    seenWhileOpen = static_cast<int>(window.Messages().size());
  };
  window.MessageBox("x", "y", tavik::BoxIcon::kWarning);
  EXPECT_EQ(seenWhileOpen, 1);
}

// A fuzzer starts each run from a saved window: every change to the controls, the focus and the
// timers must go back, and the sink and the boxes must stay.
TEST(MemoryWindow, RestoreStateUndoesEveryChangeToTheControls) {
  tavik::MemoryWindow saved;
  saved.AddString(tavik::res::kPortList, "/dev/ttyS0");
  saved.SetCurSel(tavik::res::kPortList, 0);
  saved.SetWindowText(tavik::res::kTimeEdit, "5");

  tavik::MemoryWindow window;
  // The first restore goes into a window that was never touched, so the comparison below shows
  // that the state really crosses over.
  window.RestoreState(saved);
  ASSERT_TRUE(window.SameControls(saved));

  // One added item must already break the equality. Without this check a SameControls that
  // overlooked the items would let the final comparison pass for nothing.
  window.AddString(tavik::res::kPortList, "/dev/ttyUSB0");
  EXPECT_FALSE(window.SameControls(saved));
  window.SetItemTip(tavik::res::kPortList, 0, "adapter");
  window.EnableWindow(tavik::res::kReadButton, false);
  window.SetCheck(tavik::res::kLineModeCheck, true);
  window.SetRange(tavik::res::kTimeSpin, 2, 9);
  window.SetFocus(tavik::res::kReadButton);
  window.SetTimer(1, 500);
  window.MessageBox("kept", "box", tavik::BoxIcon::kWarning);
  EXPECT_FALSE(window.SameControls(saved));

  window.RestoreState(saved);
  EXPECT_TRUE(window.SameControls(saved));
  EXPECT_EQ(window.Items(tavik::res::kPortList), std::vector<tavik::Text>{"/dev/ttyS0"});
  // Item 0 has the same text before and after, so a restore that compared or copied texts alone
  // would leave the tip "adapter" on it.
  EXPECT_EQ(window.GetItemTip(tavik::res::kPortList, 0), "");
  EXPECT_EQ(window.GetFocus(), saved.GetFocus());
  EXPECT_FALSE(window.IsTimerSet(1));
  EXPECT_EQ(window.SpinRange(tavik::res::kTimeSpin), saved.SpinRange(tavik::res::kTimeSpin));
  EXPECT_EQ(window.Messages().size(), 1U) << "the boxes shown are not the window's state";
}

}  // namespace
