// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/tavik_dlg.h"

#include "dialog/dialog_words.h"

#include <iterator>

#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"

namespace tavik {

// Sets up the dialog, carries values between controls and members, and routes control events to
// handlers. OnNotify looks up the control and notification in a constant table and calls the
// member function found there. UpdateData runs the one DoDataExchange in either direction: true
// reads the controls into the members, false shows the members in the controls. A handler that
// changes members therefore has to call UpdateData(false) before the user sees them.
CTavikDlg::CTavikDlg(DialogServices services)
    : m_hIcon(res::kMainIcon),
      window_(services.window),
      ports_(services.ports),
      clock_(services.clock),
      appTitle_(std::move(services.appTitle)) {}

CTavikDlg::~CTavikDlg() = default;

bool CTavikDlg::OnInitDialog() {
  // Comes before any control member is used: DoDataExchange pairs those members with their control
  // ids.
  UpdateData(false);
  window_.SetIcon(m_hIcon, true);
  window_.SetIcon(m_hIcon, false);

  // Entry 0 means no port and has to go in first: OpenPort refuses a selection below 1, and the
  // searches by port name start at 1.
  m_cbPort.AddString(Text(words::kNoPort));
  m_cbPort.SetCurSel(0);
  FillPortList();

  m_rbScreen1.SetCheck(true);
  m_btnTest.SetWindowText(Text(words::kStartTest));

  for (const auto name : g_converterNames)
    m_cbConverter.AddString(Text(name));
  m_cbConverter.SetCurSel(0);
  // Selecting in code brings no notification, so the handler is called directly. The starting
  // values are set after it and so stand whatever it changed.
  OnSelchangeConverter();

  // Nonzero means no display test is running; OnSelchangePort takes 0, the member's initial value,
  // as a running one.
  m_nTestState = 1;
  m_nScreen = 0;
  m_spinTime.SetRange(kMinTime, kMaxTime);
  m_spinScreens.SetRange(1, kMaxScreens);
  m_nTime = 1;
  m_nScreens = 5;
  // The box and m_nLines state one choice and must agree: 0 goes with 8 lines, 1 with 3.
  m_bLines3 = 0;
  m_nTestPattern = 0;
  m_nLines = 8;
  // The first exchange showed the members' initial zeros; this one shows the values just set.
  UpdateData(false);
  // The port list gets the focus: a port is the first thing to choose.
  window_.SetFocus(res::kPortList);
  return true;
}

void CTavikDlg::OnOK() {
  UpdateData(true);
}

void CTavikDlg::OnCancel() {
  window_.EndDialog(0);
}

void CTavikDlg::OnDestroy() {
  ClosePort();  // a display test's port, kept open while it ran
}

bool CTavikDlg::UpdateData(bool saveAndValidate) {
  // Held for the whole exchange, so that filling a control such as the screen-count edit does not
  // run its change handler halfway through.
  NotificationLock lock(window_);
  DataExchange dx(window_, saveAndValidate, appTitle_);
  try {
    DoDataExchange(dx);
  } catch (const DataExchange::Failure&) {
    // Nothing is rolled back: when the time is refused on reading, the screen radio has already
    // been taken, while the screen count and the line-mode box keep their old members.
    return false;
  }
  return true;
}

void CTavikDlg::DoDataExchange(DataExchange& dx) {
  dx.Control(res::kPortList, m_cbPort);
  dx.Control(res::kTestButton, m_btnTest);
  dx.Control(res::kScreen1, m_rbScreen1);
  // Counted from 0, as ShowScreen takes it: 0 is "Экран 1".
  dx.Radio(res::kScreenRadios, m_nScreen);
  for (int line = 0; line < res::kLineCount; ++line) {
    dx.Control(res::LineList(line), m_cbLine[static_cast<std::size_t>(line)]);
  }
  dx.Text(res::kTimeEdit, m_nTime);
  // Checks the number the line above has just exchanged; placed before it, the check would see the
  // previous value. The screen count below follows the same order.
  dx.MinMaxInt(m_nTime, kMinTime, kMaxTime);
  dx.Control(res::kTimeSpin, m_spinTime);
  dx.Control(res::kWriteButton, m_btnWrite);
  dx.Control(res::kReadButton, m_btnRead);
  dx.Control(res::kScreensSpin, m_spinScreens);
  dx.Text(res::kScreensEdit, m_nScreens);
  dx.MinMaxInt(m_nScreens, 1, kMaxScreens);
  dx.Control(res::kConverterList, m_cbConverter);
  dx.Check(res::kLineModeCheck, m_bLines3);
}

namespace {

// One binding. The control alone is not a key: the port list has one entry for kSelChange and
// another for kDropDown.
struct EventEntry {
  Notification code;
  ControlId control;
  CTavikDlg::Handler handler;
};

// The control events of the dialog and their handlers; timer ticks, Enter and Escape come
// through their own entry points.
constexpr EventEntry kEventTable[] = {
    {Notification::kSelChange, res::kPortList, &CTavikDlg::OnSelchangePort},
    {Notification::kDropDown, res::kPortList, &CTavikDlg::OnDropdownPort},
    {Notification::kClicked, res::kWriteButton, &CTavikDlg::OnClickedWrite},
    {Notification::kClicked, res::kReadButton, &CTavikDlg::OnClickedRead},
    {Notification::kClicked, res::kTestButton, &CTavikDlg::OnClickedTest},
    {Notification::kClicked, res::kScreen1, &CTavikDlg::OnClickedScreen<1>},
    {Notification::kClicked, res::kScreen2, &CTavikDlg::OnClickedScreen<2>},
    {Notification::kClicked, res::kScreen3, &CTavikDlg::OnClickedScreen<3>},
    {Notification::kClicked, res::kScreen4, &CTavikDlg::OnClickedScreen<4>},
    {Notification::kClicked, res::kScreen5, &CTavikDlg::OnClickedScreen<5>},
    {Notification::kSelChange, res::LineList(0), &CTavikDlg::OnSelchangeLine<1>},
    {Notification::kSelChange, res::LineList(1), &CTavikDlg::OnSelchangeLine<2>},
    {Notification::kSelChange, res::LineList(2), &CTavikDlg::OnSelchangeLine<3>},
    {Notification::kSelChange, res::LineList(3), &CTavikDlg::OnSelchangeLine<4>},
    {Notification::kSelChange, res::LineList(4), &CTavikDlg::OnSelchangeLine<5>},
    {Notification::kSelChange, res::LineList(5), &CTavikDlg::OnSelchangeLine<6>},
    {Notification::kSelChange, res::LineList(6), &CTavikDlg::OnSelchangeLine<7>},
    {Notification::kSelChange, res::LineList(7), &CTavikDlg::OnSelchangeLine<8>},
    {Notification::kChange, res::kScreensEdit, &CTavikDlg::OnChangeScreens},
    {Notification::kSelChange, res::kConverterList, &CTavikDlg::OnSelchangeConverter},
    {Notification::kClicked, res::kLineModeCheck, &CTavikDlg::OnClickedLineMode},
};

}  // namespace

CTavikDlg::Handler CTavikDlg::HandlerFor(ControlId control, Notification code) {
  for (const auto& entry : kEventTable) {
    if (entry.control == control && entry.code == code)
      return entry.handler;
  }
  return nullptr;
}

// An event without an entry, such as kChange from the time edit, yields nullptr and is ignored.
void CTavikDlg::OnNotify(ControlId control, Notification code) {
  if (const Handler handler = HandlerFor(control, code))
    (this->*handler)();
}

void CTavikDlg::MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) {
  window_.MessageBox(text, caption, icon);
}

// Differs from MessageBox in its caption, the application title that UpdateData also hands to
// DataExchange.
void CTavikDlg::AfxMessageBox(const UnicodeText& text, BoxIcon icon) {
  window_.MessageBox(text, appTitle_, icon);
}

}  // namespace tavik
