// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog: its members, data exchange and event table (tavik_dlg.cpp), and the handlers
// of every part of the program. Each concern's handlers have a file of their own in dialog/
// (editor_handlers, port_handlers, write_handler, write_check_handler, read_handler,
// display_test_handler, layout_file_handlers); they act on the window only through the Window
// seam and on the wire only through the protocol in protocol/.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "port/clock.h"
#include "port/serial_port.h"
#include "protocol/exchange_log.h"
#include "protocol/exchange_words.h"
#include "protocol/failure_detail.h"
#include "protocol/layout_codec.h"
#include "protocol/layout_exchange.h"
#include "window_seam/controls.h"
#include "window_seam/data_exchange.h"
#include "window_seam/window.h"

namespace tavik {

// What the dialog needs from outside: the window it drives, where ports come from, time, and the
// application title (the caption of the framework's own boxes).
struct DialogServices {
  Window& window;
  PortProvider& ports;
  Clock& clock;
  Text appTitle;
};

class CTavikDlg : public WindowEvents {
 public:
  explicit CTavikDlg(DialogServices services);
  virtual ~CTavikDlg();
  CTavikDlg(const CTavikDlg&) = delete;
  CTavikDlg& operator=(const CTavikDlg&) = delete;

  // Dialog life.
  bool OnInitDialog();
  void OnOK();      // Enter: a save exchange and nothing else
  void OnCancel();  // ends the dialog
  void OnDestroy();
  bool UpdateData(bool saveAndValidate = true);

  // Event table.
  using Handler = void (CTavikDlg::*)();
  // The handler the event table binds to a control's notification; nullptr when none.
  static Handler HandlerFor(ControlId control, Notification code);
  void OnNotify(ControlId control, Notification code) override;
  void OnTimerTick(int timer) override { OnTimer(timer); }
  void OnOkCommand() override { OnOK(); }
  void OnCancelCommand() override { OnCancel(); }

  // Layout editor.
  void ShowScreen(int screen);
  // "Экран 1" to "Экран 5" (OnClickedScreen<1> is OnClickedScreen1) and line lists 1 to 8
  // (OnSelchangeLine<1> is OnSelchangeLine1): one handler each, indexed from 1 as the event
  // table names them.
  template <int kScreen>
  void OnClickedScreen() {
    static_assert(kScreen >= 1 && kScreen <= 5);
    ShowScreen(kScreen - 1);
  }
  template <int kLine>
  void OnSelchangeLine() {
    static_assert(kLine >= 1 && kLine <= 8);
    StoreLineChoice(kLine - 1);
  }
  void OnSelchangeConverter();
  void OnClickedLineMode();
  void OnChangeScreens();

  // Serial port.
  void FillPortList();
  void OnSelchangePort();
  void OnDropdownPort();  // the list is made afresh each time the user opens it
  // Chooses a port by name as the user would, when the list has it: the port used last run.
  bool ChoosePort(const PortName& name);
  // A port the list does not show (a link, a device under another name): it is chosen when it
  // is a serial port, and kept in the list while chosen; otherwise the box says why.
  bool ChooseOtherPort(const PortName& name);
  bool OpenPort();
  void ClosePort();
  // The trace of every exchange: each port the dialog opens is traced into it.
  ExchangeLog& Log() { return exchangeLog_; }
  // Where the dialog's ports come from, for the windows beside it that ask ports of their own.
  PortProvider& Ports() { return ports_; }

  // Exchanges.
  void OnClickedWrite();
  void OnClickedRead();
  void ApplyReadReply();
  void OnClickedTest();
  void OnTimer(int timer);
  void StopTest();  // the button, the timer and the exchange buttons back as before the start
  void OnWriteAndCheck();  // the write, then a read that only tells what differs

  // The layout as a whole, for a write and for layout files.
  // What a write would send; a refused time, count or line has told the user why: nullopt. With
  // the write, in write_handler.cpp.
  std::optional<PanelLayout> ComposedLayout();
  // What the controls show, unvalidated: an unreadable number is -1. This and ApplyLayout are in
  // layout_file_handlers.cpp.
  PanelLayout ShownLayout() const;
  // Takes a checked layout as if the user had composed it, and shows screen 1.
  void ApplyLayout(const PanelLayout& layout);
  // Runs once the panel holds the layout the window shows: a write it accepted, a read applied.
  std::function<void()> onPanelHoldsShownLayout;

  // Members, in declaration order. Public so that tests observe exactly what the handlers do.
  int m_hIcon;
  std::unique_ptr<SerialPort> m_hComm;
  std::uint8_t m_nTestState = 0;
  std::int8_t m_nTestHi = 0;
  std::int8_t m_nTestLo = 0;
  Bytes m_txFrame;
  Bytes m_rxBytes;
  PortList m_cbPort;
  PortName m_strPort;
  Button m_btnTest;
  Button m_rbScreen1;
  Button m_btnWrite;
  Button m_btnRead;
  int m_nScreen = 0;
  std::array<ComboBox, 8> m_cbLine;
  int m_nTime = 0;
  int m_nScreens = 0;
  SpinButton m_spinTime;
  SpinButton m_spinScreens;
  ComboBox m_cbConverter;
  std::uint8_t m_nTestPattern = 0;
  std::uint8_t m_nLines = 0;
  int m_bLines3 = 0;

 protected:
  void DoDataExchange(DataExchange& dx);
  void EnableScreenRadios(int screens);  // radio buttons 2..5 follow a screen count of 1..5
  void StoreLineChoice(int line);        // line 0..7 of the screen being edited
  // The start of "Запись": stops the display test, checks the layout into `sent`, opens the port
  // and writes. nullopt when nothing went out (the user has been told why); otherwise the port
  // stays open for the caller to close.
  std::optional<WriteOutcome> WriteComposedLayout(PanelLayout& sent);
  // How the write ended, in the trace; a write the panel took runs onPanelHoldsShownLayout, one
  // it did not answer is told in a box. True when the panel took both frames.
  bool WriteAnswered(WriteOutcome outcome);
  void ShowOpenFailure(const OpenFailure& failure);  // "Ошибка открытия порта" and why
  // The box, and the port list back at "НЕТ": the user chooses the port again.
  void ForgetRefusedPort(const OpenFailure& failure);
  // A port whose far end refused it after it opened is told as one that did not open; false
  // when the open port was not refused.
  bool ShowIfRefusedAfterOpening();
  // "Нет ответа", what the last wait saw, and where the whole exchange can be read; or the
  // port's refusal, where it was refused after it opened.
  void ShowNoReply(UnansweredFrame frame = UnansweredFrame::kNamesOrRead);
  // A reply that is no panel's: how much came, and where to see it.
  Text NotAReplyLines() const;
  // The last line of the exchange's trace: how it ended.
  void NoteExchangeEnd(TraceText how) { exchangeLog_.Event(std::move(how)); }
  void NoteExchangeEnd(ExchangeEnd end, std::string_view argument = {}) {
    NoteExchangeEnd(InBoth(ExchangeEndWords(end), {argument}));
  }
  void MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon);  // the program's own
  void AfxMessageBox(const UnicodeText& text, BoxIcon icon);  // the framework's: application title

  Window& window_;
  PortProvider& ports_;
  Clock& clock_;
  Text appTitle_;
  ExchangeLog exchangeLog_;
};

}  // namespace tavik
