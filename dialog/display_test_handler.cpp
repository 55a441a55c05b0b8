// SPDX-License-Identifier: GPL-3.0-or-later
// The display test: the start/stop button and the timer tick that sends one test frame.
#include "dialog/dialog_words.h"
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"

namespace tavik {

void CTavikDlg::OnClickedTest() {
  if (m_nTestState == 1) {
    m_btnWrite.EnableWindow(false);
    m_btnRead.EnableWindow(false);
    m_nTestHi = 0;
    m_nTestLo = 0;
    UpdateData(true);  // a refused field has shown its message; the test starts all the same
    m_btnTest.SetWindowText(Text(words::kStopTest));
    m_nTestState = 0;
    window_.SetTimer(res::kTestTimer, kTestPeriodMs);
  } else {
    StopTest();
  }
}

void CTavikDlg::StopTest() {
  window_.KillTimer(res::kTestTimer);
  ClosePort();  // the port a run keeps open, where it costs more to open than a frame
  m_btnWrite.EnableWindow(true);
  m_btnRead.EnableWindow(true);
  m_btnTest.SetWindowText(Text(words::kStartTest));
  m_nTestState = 1;
}

void CTavikDlg::OnTimer(int) {
  // No tick starts while this one runs, even while OpenPort's warning is open.
  window_.KillTimer(res::kTestTimer);
  // A port that costs more to open than a frame stays open from the test's start to its stop;
  // one that failed meanwhile is opened anew, as every tick opens any other port.
  if (m_hComm && !m_hComm->BytesWaiting())
    ClosePort();
  const bool open = m_hComm || OpenPort();

  // The counter and the pattern advance also at a tick that sends nothing.
  const auto counter =
      NextCounter({static_cast<std::uint8_t>(m_nTestHi), static_cast<std::uint8_t>(m_nTestLo)});
  m_nTestHi = static_cast<std::int8_t>(counter.hi);
  m_nTestLo = static_cast<std::int8_t>(counter.lo);
  m_nTestPattern = NextPattern(m_nTestPattern);
  m_txFrame = BuildFrame(kFunctionDisplayTest, TestPayload(m_nTestPattern, counter));

  if (!open) {
    StopTest();
    return;
  }
  SendTestFrame(*m_hComm, clock_, m_nTestPattern, counter, m_txFrame);
  if (clock_.Cancelled() || !m_hComm->CostlyToReopen())
    ClosePort();
  if (!clock_.Cancelled())  // the window is closing: no further tick
    window_.SetTimer(res::kTestTimer, kTestPeriodMs);
}

}  // namespace tavik
