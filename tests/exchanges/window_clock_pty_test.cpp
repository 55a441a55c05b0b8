// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own set-up end to end: the real window, its own clock, the program's port
// backend and a tavik-panel that answers late. The window's events run while the exchanges wait,
// and that changes nothing on the wire: the write is taken and the read brings the layout back.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/panel_process.h"
#include "transports/serial/qt_serial_port.h"

namespace tavik {
namespace {

TEST(WindowClockEndToEnd, ALatePanelIsWrittenAndReadBackWhileTheWindowRunsItsEvents) {
  ResetLayoutStore();
  PanelProcess panel{TAVIK_PANEL_PATH, {}, {"--late", "300"}};
  ASSERT_FALSE(panel.terminal().empty()) << "tavik-panel did not start";
  testing::QtHarness harness;
  QtWindow& window = harness.qt();
  QtPortProvider ports({panel.terminal()});
  CTavikDlg dialog({window, ports, window.WaitClock(), "tavik"});
  window.SetEventSink(&dialog);
  ASSERT_TRUE(dialog.OnInitDialog());
  ASSERT_TRUE(harness.UserSelect(res::kPortList, window.GetCount(res::kPortList) - 1));

  // Ticks only while an exchange waits: the window's events run then.
  int ticksInWaits = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ticksInWaits += window.WaitClock().Waiting(); });
  probe.start(5);

  ASSERT_TRUE(harness.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
  ASSERT_TRUE(harness.UserType(res::kScreensEdit, "2"));
  ASSERT_TRUE(harness.UserSelect(res::LineList(2), 5));
  const ScreenGrid written = g_screenCodes;
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  const int ticksInWrite = ticksInWaits;

  ResetLayoutStore();
  ASSERT_TRUE(harness.UserSelect(res::kConverterList, PositionOfModel("KR4xx")));
  ASSERT_TRUE(harness.UserClick(res::kReadButton));

  ASSERT_EQ(harness.Messages().size(), 1u);
  EXPECT_EQ(harness.Messages()[0].text, Text("Запись прошла успешно"_cp));
  EXPECT_EQ(window.GetCurSel(res::kConverterList), 4);
  EXPECT_EQ(dialog.m_nScreens, 2);
  for (int s = 0; s < 2; ++s) {
    for (int l = 0; l < 8; ++l)
      EXPECT_EQ(g_screenCodes[s][l], written[s][l]) << "screen " << s + 1 << " line " << l + 1;
  }
  EXPECT_GT(ticksInWrite, 0);
  EXPECT_GT(ticksInWaits, ticksInWrite);
  window.SetEventSink(nullptr);
  ResetLayoutStore();
}

}  // namespace
}  // namespace tavik
