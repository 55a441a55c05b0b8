// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog on the in-memory window, started as the program starts it: a fresh layout
// store, the ports a test adds (none by default), a clock that never waits. Tests then act on it as
// a user would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/window_seam/window_harness.h"
#include "text/cp1251.h"

namespace tavik::testing {

inline constexpr const char* kAppTitle = "tavik";

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayoutStore();
    AddPorts();
    window.SetEventSink(&dlg);
    ASSERT_TRUE(dlg.OnInitDialog());
  }
  void TearDown() override {
    window.SetEventSink(nullptr);
    ResetLayoutStore();  // the store is the whole program's: leave it as the next test expects
  }
  // The ports the system lists when the dialog starts; none by default.
  virtual void AddPorts() {}

  // The text each line list shows, in UTF-8: its selection, or without one its cue ("код 200"),
  // or "".
  std::vector<std::string> ShownLines() const {
    std::vector<std::string> shown;
    for (int line = 0; line < res::kLineCount; ++line) {
      const ControlId list = res::LineList(line);
      const int selected = window.GetCurSel(list);
      shown.push_back(Cp1251ToUtf8(selected >= 0 ? window.GetLBText(list, selected)
                                                 : window.GetCueBanner(list)));
    }
    return shown;
  }
  std::vector<std::string> ListItems(ControlId list) const {
    std::vector<std::string> items;
    for (const auto& item : window.Items(list))
      items.push_back(Cp1251ToUtf8(item));
    return items;
  }
  // Radio buttons 1 to 5: whether each is enabled.
  std::vector<bool> ScreenRadiosEnabled() const {
    std::vector<bool> enabled;
    for (ControlId radio : res::kScreenRadios)
      enabled.push_back(window.IsWindowEnabled(radio));
    return enabled;
  }
  // The index of the checked screen radio, -1 for none, -2 for several.
  int CheckedScreen() const {
    int checked = -1;
    for (int i = 0; i < 5; ++i) {
      if (!window.GetCheck(res::kScreenRadios[i]))
        continue;
      checked = checked == -1 ? i : -2;
    }
    return checked;
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : window.Messages())
      texts.push_back(Cp1251ToUtf8(m.text));
    return texts;
  }

  MemoryHarness harness;
  MemoryWindow& window = harness.memory();
  FakePorts ports;
  FakeClock clock;
  CTavikDlg dlg{DialogServices{window, ports, clock, kAppTitle}};
};

}  // namespace tavik::testing
