// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory window against the window contract, and what only the in-memory window offers.
#include <gtest/gtest.h>

#include "res/control_ids.h"
#include "tests/platform/window_contract.h"

namespace {

using tavik::testing::HarnessFactory;
using tavik::testing::MemoryHarness;

// The factory lambda builds a new MemoryHarness on every call. The last argument names the
// parameter, so its tests are listed under Memory instead of the index 0.
INSTANTIATE_TEST_SUITE_P(Memory, WindowContract, ::testing::Values(HarnessFactory([] {
                           return std::make_unique<MemoryHarness>();
                         })),
                         [](const auto&) { return std::string("Memory"); });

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
  // No list can hold -1 records, so a hook that never runs fails the check just as one that runs
  // too early and sees 0.
  int seenWhileOpen = -1;
  window.onMessageBox = [&](const tavik::MessageRecord&) {
    seenWhileOpen = static_cast<int>(window.Messages().size());
  };
  // The hook has to run inside this call, with the record already in Messages(), for the count to
  // be 1.
  window.MessageBox("x", "y", tavik::BoxIcon::kWarning);
  EXPECT_EQ(seenWhileOpen, 1);
}

}  // namespace
