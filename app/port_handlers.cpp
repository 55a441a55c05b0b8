// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, the user's choice of port, and opening the chosen port for one exchange.
#include "app/tavik_dlg.h"
#include "res/control_ids.h"

namespace tavik {

void CTavikDlg::FillPortList() {
  for (const auto& name : ports_.ListPorts())
    m_cbPort.AddString(name);
}

void CTavikDlg::OnSelchangePort() {
  // Any port selection stops the test ticks; the test itself stays "running" until stopped.
  window_.KillTimer(res::kTestTimer);
  const int item = m_cbPort.GetCurSel();
  if (item > 0)
    m_strPort = m_cbPort.GetLBText(item);
}

bool CTavikDlg::OpenPort() {
  // A failed validation has shown its message already; the exchange goes on regardless.
  UpdateData(true);
  if (m_cbPort.GetCurSel() < 1) {
    MessageBox(Text("Не выбран порт"_cp), Text("Error!"), BoxIcon::kWarning);
    return false;
  }
  m_hComm.reset();  // a port still held would refuse its own reopening
  m_hComm = ports_.Open(m_strPort);
  if (!m_hComm) {
    MessageBox(Text("Ошибка открытия порта"_cp), Text("Error!"), BoxIcon::kWarning);
    // The user has to choose the port again before the next exchange.
    m_cbPort.SetCurSel(0);
    UpdateData(false);
    return false;
  }
  return true;
}

void CTavikDlg::ClosePort() {
  m_hComm.reset();
}

}  // namespace tavik
