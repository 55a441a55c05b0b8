// SPDX-License-Identifier: GPL-3.0-or-later
// What every window must do for the dialog, as one parameterised suite. A test program
// instantiates it with its own harness factory:
//   INSTANTIATE_TEST_SUITE_P(Memory, WindowContract, ::testing::Values(factory));
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/window_seam/window_harness.h"
#include "window_seam/window.h"

class WindowContract : public ::testing::TestWithParam<tavik::testing::HarnessFactory> {
 protected:
  // Every event the window delivers, in order, as a readable line ("clicked 1012", "tick 1").
  class RecordingEvents final : public tavik::WindowEvents {
   public:
    void OnNotify(tavik::ControlId control, tavik::Notification code) override;
    void OnTimerTick(int timer) override { lines.push_back("tick " + std::to_string(timer)); }
    void OnOkCommand() override { lines.push_back("ok"); }
    void OnCancelCommand() override { lines.push_back("cancel"); }

    std::vector<std::string> lines;
    // Acts as a handler would, after the notification is recorded.
    std::function<void(tavik::ControlId, tavik::Notification)> onNotify;
  };

  void SetUp() override;
  void TearDown() override;

  // The events since the last call, which forgets them.
  std::vector<std::string> TakeEvents();

  tavik::Window& window() { return harness_->window(); }
  tavik::testing::WindowHarness& user() { return *harness_; }

  RecordingEvents events_;

 private:
  std::unique_ptr<tavik::testing::WindowHarness> harness_;
};
