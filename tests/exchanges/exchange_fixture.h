// The dialog with one port chosen, a panel scripted on that port, and the layout store put back
// to its start-up contents (it is shared by the whole program).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/tavik_dlg.h"
#include "layout/layout_store.h"
#include "res/control_ids.h"
#include "tests/exchanges/hex.h"
#include "tests/platform/window_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik::testing {

class ExchangeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayoutStore();
    line = ports.Add("/dev/ttyS0");
    harness.window().SetEventSink(&dlg);
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
    window().ClearMessages();
  }
  void TearDown() override {
    harness.window().SetEventSink(nullptr);
    ResetLayoutStore();
  }
  MemoryWindow& window() { return harness.memory(); }

  // The panel answers every frame with `reply`, or each frame in turn with one of `replies`
  // (an empty one: no answer).
  void PanelAnswers(std::vector<Bytes> replies) {
    line->onWrite = [replies, n = std::size_t{0}](FakeLine& l, const Bytes&) mutable {
      const Bytes& reply = n < replies.size() ? replies[n] : replies.back();
      ++n;
      l.Queue(reply);
    };
  }
  // Records whether the port was open while each box was shown.
  void WatchBoxes() {
    window().onMessageBox = [this](const MessageRecord&) {
      openWhileBoxShown.push_back(line->open);
    };
  }

  std::vector<Text> LineItems(int list) { return window().Items(res::LineList(list)); }

  MemoryHarness harness;
  FakePorts ports;
  FakeClock clock;
  CTavikDlg dlg{DialogServices{harness.window(), ports, clock, "tavik"}};
  std::shared_ptr<FakeLine> line;
  std::vector<bool> openWhileBoxShown;
};

}  // namespace tavik::testing
