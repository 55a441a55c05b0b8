// The dialog on the in-memory window, with ports and time held in memory.
#pragma once

#include <gtest/gtest.h>

#include "app/tavik_dlg.h"
#include "tests/platform/window_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik::testing {

class DialogFixture : public ::testing::Test {
 protected:
  void Open() {
    harness.window().SetEventSink(&dlg);
    ASSERT_TRUE(dlg.OnInitDialog());
    harness.memory().ClearMessages();
  }
  MemoryWindow& window() { return harness.memory(); }

  MemoryHarness harness;
  FakePorts ports;
  FakeClock clock;
  CTavikDlg dlg{DialogServices{harness.window(), ports, clock, "tavik"}};
};

}  // namespace tavik::testing
