// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog with one port chosen, a panel scripted on that port, and the layout store put back
// to its start-up contents (it is shared by the whole program).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/hex.h"

namespace tavik::testing {

class ExchangeFixture : public DialogFixture {
 protected:
  void AddPorts() override { line = ports.Add("/dev/ttyS0"); }
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
    window.ClearMessages();
  }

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
    window.onMessageBox = [this](const MessageRecord&) { openWhileBoxShown.push_back(line->open); };
  }

  std::vector<Text> LineItems(int list) { return window.Items(res::LineList(list)); }

  std::shared_ptr<FakeLine> line;
  std::vector<bool> openWhileBoxShown;
};

}  // namespace tavik::testing
