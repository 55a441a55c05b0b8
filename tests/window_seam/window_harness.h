// SPDX-License-Identifier: GPL-3.0-or-later
// A window under test together with a way to act on it as a user would. The contract tests run
// against this, once for the in-memory window and once for the Qt window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tests/support/memory_window.h"
#include "window_seam/window.h"

namespace tavik::testing {

class WindowHarness {
 public:
  virtual ~WindowHarness() = default;
  virtual Window& window() = 0;
  // The user's actions; false when the control is disabled or of another kind.
  virtual bool UserSelect(ControlId list, int index) = 0;
  // Opens a combo box's list and closes it again without choosing.
  virtual bool UserDropDown(ControlId list) = 0;
  virtual bool UserClick(ControlId button) = 0;
  virtual bool UserType(ControlId edit, const Text& text) = 0;  // replaces the whole text
  virtual bool UserStepSpin(ControlId spin, int steps) = 0;     // +1 up arrow, -1 down arrow
  virtual void UserPressEnter() = 0;
  virtual void UserPressEscape() = 0;
  // Lets a running timer tick once (the Qt window runs its event loop until it does); false
  // when the timer does not tick.
  virtual bool AwaitTimerTick(int timer) = 0;
  // Message boxes shown so far, in order. The harness closes each box at once.
  virtual std::vector<MessageRecord> Messages() = 0;
  // Whether the modal dialog has ended.
  virtual bool DialogEnded() = 0;
};

using HarnessFactory = std::function<std::unique_ptr<WindowHarness>()>;

// The in-memory window as a harness.
class MemoryHarness final : public WindowHarness {
 public:
  Window& window() override { return window_; }
  MemoryWindow& memory() { return window_; }
  bool UserSelect(ControlId list, int index) override { return window_.UserSelect(list, index); }
  bool UserDropDown(ControlId list) override { return window_.UserDropDown(list); }
  bool UserClick(ControlId button) override { return window_.UserClick(button); }
  bool UserType(ControlId edit, const Text& text) override { return window_.UserType(edit, text); }
  bool UserStepSpin(ControlId spin, int steps) override {
    return window_.UserStepSpin(spin, steps);
  }
  void UserPressEnter() override { window_.UserPressEnter(); }
  void UserPressEscape() override { window_.UserPressEscape(); }
  bool AwaitTimerTick(int timer) override { return window_.FireTimer(timer); }
  std::vector<MessageRecord> Messages() override { return window_.Messages(); }
  bool DialogEnded() override { return window_.EndResult().has_value(); }

 private:
  MemoryWindow window_;
};

}  // namespace tavik::testing
