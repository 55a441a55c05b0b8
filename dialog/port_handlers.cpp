// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, the user's choice of port, and opening the chosen port for one exchange.
#include "dialog/dialog_words.h"
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "protocol/exchange_words.h"
#include "protocol/traced_port.h"

namespace tavik {

namespace {

// The full path and what the system knows of the device, one fact a line: the system's words,
// whole.
UnicodeText PortTip(const PortInfo& port) {
  std::string tip = port.name;
  const auto add = [&tip](std::string_view label, const std::string& value) {
    if (!value.empty())
      tip.append("\n").append(label).append(value);
  };
  add(words::kTipDevice, port.description);
  add(words::kTipManufacturer, port.manufacturer);
  add(words::kTipSerialNumber, port.serialNumber);
  add(words::kTipById, port.byId);
  return SystemText(tip);
}

}  // namespace

void CTavikDlg::FillPortList() {
  for (const auto& port : ports_.ListPorts()) {
    m_cbPort.AddPortName(PortName(port.name));
    m_cbPort.SetItemTip(m_cbPort.GetCount() - 1, PortTip(port));
  }
}

void CTavikDlg::OnSelchangePort() {
  // Any port selection stops the display test, wholly: the ticks, and the button and the
  // exchange buttons with them, which would otherwise say it runs while nothing is sent.
  if (m_nTestState == 0)
    StopTest();
  window_.KillTimer(res::kTestTimer);
  const int item = m_cbPort.GetCurSel();
  if (item > 0)
    m_strPort = m_cbPort.GetPortName(item);
}

void CTavikDlg::OnDropdownPort() {
  // Adapters come and go while the program runs. The chosen entry stays chosen, even when its
  // device has gone: opening it then says so. No selection changes, so the test runs on.
  const int chosen = m_cbPort.GetCurSel();
  const PortName chosenName = chosen > 0 ? m_cbPort.GetPortName(chosen) : PortName();
  m_cbPort.ResetContent();
  m_cbPort.AddString(Text(words::kNoPort));
  FillPortList();
  if (chosen <= 0) {
    m_cbPort.SetCurSel(chosen);
    return;
  }
  for (int item = 1; item < m_cbPort.GetCount(); ++item) {
    if (m_cbPort.GetPortName(item) == chosenName) {
      m_cbPort.SetCurSel(item);
      return;
    }
  }
  m_cbPort.AddPortName(chosenName);
  m_cbPort.SetItemTip(m_cbPort.GetCount() - 1, SystemText(chosenName.utf8()));
  m_cbPort.SetCurSel(m_cbPort.GetCount() - 1);
}

void CTavikDlg::ShowOpenFailure(const OpenFailure& failure) {
  // The second line says why, and what to do where the user can act.
  MessageBox(Text(kPortOpenFailedText.cp1251) + "\n" + SystemText(failure.words),
             Text(words::kErrorCaption), BoxIcon::kWarning);
}

bool CTavikDlg::ShowIfRefusedAfterOpening() {
  const auto refused = m_hComm ? m_hComm->RefusedAfterOpening() : std::nullopt;
  if (!refused)
    return false;
  ForgetRefusedPort(*refused);
  return true;
}

void CTavikDlg::ForgetRefusedPort(const OpenFailure& failure) {
  ShowOpenFailure(failure);
  // The user has to choose the port again before the next exchange.
  m_cbPort.SetCurSel(0);
  UpdateData(false);
}

void CTavikDlg::ShowNoReply(UnansweredFrame frame) {
  if (ShowIfRefusedAfterOpening())
    return;
  MessageBox(Text(kNoReplyText.cp1251) + "\n" +
                 Utf8ToCp1251(NoReplyDetail(exchangeLog_.LastWait(), frame)) + "\n" +
                 Text(words::kSeeExchangeLog),
             Text(words::kErrorCaption), BoxIcon::kWarning);
}

Text CTavikDlg::NotAReplyLines() const {
  return Utf8ToCp1251(NotAReplyDetail(m_rxBytes.size(), exchangeLog_.LastWait())) + "\n" +
         Text(words::kSeeExchangeLog);
}

bool CTavikDlg::ChoosePort(const PortName& name) {
  for (int item = 1; item < m_cbPort.GetCount(); ++item) {
    if (m_cbPort.GetPortName(item) == name) {
      m_cbPort.SetCurSel(item);
      OnSelchangePort();
      return true;
    }
  }
  return false;
}

bool CTavikDlg::ChooseOtherPort(const PortName& name) {
  // Opened once and let go: a serial port opens, anything else says why it is none. A port
  // another program or another client of its server holds is a port all the same.
  OpenFailure failure;
  bool opened = false;
  {
    const WaitCursor busy(window_);  // connecting to a server may take seconds
    opened = ports_.Open(name.utf8(), failure) != nullptr;
  }
  if (!opened && failure.cause != OpenCause::kBusy) {
    if (failure.cause != OpenCause::kCancelled)
      ShowOpenFailure(failure);
    return false;
  }
  if (!ChoosePort(name)) {
    m_cbPort.AddPortName(name);
    m_cbPort.SetItemTip(m_cbPort.GetCount() - 1, SystemText(name.utf8()));
    ChoosePort(name);
  }
  return true;
}

bool CTavikDlg::OpenPort() {
  // A failed validation has shown its message already; the exchange goes on regardless.
  UpdateData(true);
  if (m_cbPort.GetCurSel() < 1) {
    MessageBox(Text(words::kNoPortChosen), Text(words::kErrorCaption), BoxIcon::kWarning);
    return false;
  }
  m_hComm.reset();  // a port still held would refuse its own reopening
  OpenFailure failure;
  m_hComm = OpenTracedPort(ports_, m_strPort.utf8(), exchangeLog_, failure);
  if (!m_hComm) {
    if (failure.cause == OpenCause::kCancelled)
      return false;  // the window is closing: nothing to tell
    ForgetRefusedPort(failure);
    return false;
  }
  return true;
}

void CTavikDlg::ClosePort() {
  m_hComm.reset();
}

}  // namespace tavik
