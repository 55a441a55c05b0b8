// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window as a harness: the user's actions are real mouse and key events sent with Qt Test
// to the real widgets, and message boxes are recorded and closed at once.
#pragma once

#include <qnamespace.h>

#include <QAbstractItemView>
#include <vector>

#include "gui/qt_window.h"
#include "tests/window_seam/window_harness.h"

namespace tavik::testing {

class QtHarness final : public WindowHarness {
 public:
  QtHarness();  // shows the window and waits until it is active

  Window& window() override { return window_; }
  QtWindow& qt() { return window_; }

  bool UserSelect(ControlId list, int index) override;
  bool UserDropDown(ControlId list) override;
  bool UserClick(ControlId button) override;
  bool UserType(ControlId edit, const Text& text) override;
  bool UserStepSpin(ControlId spin, int steps) override;
  void UserPressEnter() override { PressKey(Qt::Key_Return); }
  void UserPressEscape() override { PressKey(Qt::Key_Escape); }
  bool AwaitTimerTick(int timer) override;
  std::vector<MessageRecord> Messages() override { return messages_; }
  bool DialogEnded() override { return window_.EndResult().has_value(); }

  // A key pressed where the keyboard focus is.
  void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

 private:
  // Drops a list down as the user does; its view once shown, nullptr when it cannot be opened.
  QAbstractItemView* OpenList(ControlId list);

  QtWindow window_;
  std::vector<MessageRecord> messages_;
};

HarnessFactory QtHarnessFactory();

}  // namespace tavik::testing
