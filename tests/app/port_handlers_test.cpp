// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "res/control_ids.h"
#include "tests/support/dialog_fixture.h"

namespace tavik {
namespace {

using testing::DialogFixture;

const Text kNone(Text("НЕТ"_cp));
const Text kNoPortChosen(Text("Не выбран порт"_cp));
const Text kOpenFailed(Text("Ошибка открытия порта"_cp));

// Fixture with two fake ports. Entry 0 of the port list is kNone, so the ports added here are
// chosen as item 1 (/dev/ttyUSB0) and item 2 (/tmp/panel).
class PortAccess : public DialogFixture {
 protected:
  void AddPorts() override {
    usb = ports.Add("/dev/ttyUSB0");
    pty = ports.Add("/tmp/panel");
  }
  // Counts every box since the last ClearMessages, so a test that expects a second box has to
  // clear the first. A failed ASSERT_EQ leaves only this helper, before Messages()[0] is read; the
  // calling test goes on.
  void ExpectOneBox(const Text& text) {
    ASSERT_EQ(window.Messages().size(), 1u);
    const MessageRecord& box = window.Messages()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.icon, BoxIcon::kWarning);
  }

  std::shared_ptr<testing::FakeLine> usb, pty;
};

TEST_F(PortAccess, ListHoldsNoneThenTheSystemsPortsInOrder) {
  EXPECT_EQ(window.Items(res::kPortList), (std::vector<Text>{kNone, "/dev/ttyUSB0", "/tmp/panel"}));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  EXPECT_TRUE(dlg.m_strPort.empty());
}

using PortAccessWithoutPorts = DialogFixture;

TEST_F(PortAccessWithoutPorts, ListHoldsNoneAloneAndEveryOpenSaysNoPortChosen) {
  EXPECT_EQ(window.Items(res::kPortList), (std::vector<Text>{kNone}));
  EXPECT_FALSE(dlg.OpenPort());
  ASSERT_FALSE(window.Messages().empty());
  // Only the last box is compared, so this holds however many came before it.
  EXPECT_EQ(window.Messages().back().text, kNoPortChosen);
}

TEST_F(PortAccess, NoPortChosenSaysSoAndOpensNothing) {
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kNoPortChosen);
  EXPECT_EQ(dlg.m_hComm, nullptr);
  // Opens are counted, not just the present state, so a port opened and closed again would also
  // fail here.
  EXPECT_EQ(usb->opens + pty->opens, 0);
}

TEST_F(PortAccess, ChosenPortOpensUntilClosed) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 2));
  EXPECT_EQ(dlg.m_strPort, "/tmp/panel");
  ASSERT_TRUE(dlg.OpenPort());
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(pty->open);
  EXPECT_FALSE(usb->open);
  dlg.ClosePort();
  EXPECT_FALSE(pty->open);
  EXPECT_EQ(pty->closes, 1);
}

TEST_F(PortAccess, RefusedPortSaysSoAndPutsTheListBackAtNone) {
  ports.Refuse("/dev/ttyUSB0");
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kOpenFailed);
  EXPECT_EQ(dlg.m_hComm, nullptr);
  // The refusal itself moves the selection from item 1 back to 0, which is why the second OpenPort
  // below ends in a different message.
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  // The user has to choose again: the next open stops before the port.
  window.ClearMessages();
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kNoPortChosen);
}

TEST_F(PortAccess, PortHeldElsewhereCannotBeOpened) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  // Kept in a variable because a discarded result would be destroyed at the end of this statement,
  // before OpenPort runs.
  auto other = ports.Open("/dev/ttyUSB0");  // another program holds it
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kOpenFailed);
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
}

TEST_F(PortAccess, BackToNoneKeepsTheNameButOpensNothing) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 0));
  // The name outlives the selection, so a non-empty m_strPort does not mean that a port is chosen;
  // OpenPort goes by the list.
  EXPECT_EQ(dlg.m_strPort, "/dev/ttyUSB0");
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kNoPortChosen);
  EXPECT_EQ(usb->opens, 0);
}

TEST_F(PortAccess, SelectingAPortStopsTheTestTicks) {
  for (int item : {0, 1}) {
    // Set anew on each pass, since the selection before it has stopped the timer. Item 0 shows
    // that choosing kNone stops it too.
    window.SetTimer(res::kTestTimer, 300);
    ASSERT_TRUE(harness.UserSelect(res::kPortList, item));
    EXPECT_FALSE(window.IsTimerSet(res::kTestTimer)) << "item " << item;
  }
}

TEST_F(PortAccess, InvalidTimeStillOpensAfterTheValidationMessage) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "75"));
  EXPECT_TRUE(dlg.OpenPort());
  ASSERT_EQ(window.Messages().size(), 1u);
  // ExpectOneBox does not fit here, as it wants the caption "Error!".
  EXPECT_EQ(window.Messages()[0].caption, "tavik") << "the framework's validation box";
  EXPECT_TRUE(usb->open);
}

}  // namespace
}  // namespace tavik
