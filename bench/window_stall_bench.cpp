// SPDX-License-Identifier: GPL-3.0-or-later
// The window while an exchange waits on a panel that never answers: a write and a read started
// with the dialog's own handlers on the program's window, waiting on its clock, over a silent
// pseudo-terminal. A probe timer of the window ticks every few milliseconds; the longest interval
// in which it could not tick is how long the window's event processing stalled (goal: below
// 50 ms, a delay a user does not see in a repaint). What the waits cost the processor is measured
// on the shipped program, by bench/shipped_waits_bench.cpp.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/exchange_log_window.h"
#include "gui/qt_window.h"
#include "protocol/exchange_words.h"
#include "tests/support/pseudo_terminal.h"
#include "transports/serial/qt_serial_port.h"

namespace {

using namespace tavik;
using Steady = std::chrono::steady_clock;

constexpr double kStallGoalMs = 50;
constexpr int kProbeMs = 2;

double Ms(Steady::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Notes the longest interval between two of its ticks, the start and the end included.
class StallProbe {
 public:
  StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    last_ = Steady::now();
    longest_ = {};
    timer_.start(kProbeMs);
  }
  double StopMs() {
    timer_.stop();
    Tick();
    return Ms(longest_);
  }

 private:
  void Tick() {
    const auto now = Steady::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  Steady::time_point last_;
  Steady::duration longest_{};
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  testing::PseudoTerminal silentPanel;  // its far end is held open and never answers
  if (!silentPanel.ok()) {
    std::fprintf(stderr, "window_stall_bench: cannot open a pseudo-terminal\n");
    return 1;
  }
  QtPortProvider ports({silentPanel.SlavePath()});
  QtWindow window;
  std::vector<Text> boxes;
  window.SetBoxPresenter([&](QWidget&, const UnicodeText& text, const Text&, BoxIcon) {
    boxes.push_back(Utf8ToCp1251(text.utf8()));
  });
  CTavikDlg dialog({window, ports, window.WaitClock(), "tavik"});
  window.SetEventSink(&dialog);
  dialog.OnInitDialog();
  window.Show();
  QApplication::processEvents();
  window.SetCurSel(res::kPortList, window.GetCount(res::kPortList) - 1);
  dialog.OnSelchangePort();

  const Text noReply(kNoReplyText.cp1251);
  const auto expectNoReply = [&](const char* what) {
    // The box's first line; those under it say what the wait saw.
    if (boxes.size() != 1 || boxes[0].substr(0, boxes[0].find('\n')) != noReply) {
      std::fprintf(stderr, "window_stall_bench: the %s did not end in \"%s\"\n", what,
                   std::string(kNoReplyText.utf8).c_str());
      return false;
    }
    boxes.clear();
    return true;
  };
  StallProbe probe;
  // The longest stall of a write and of a read.
  const auto measure = [&](const char* how) {
    probe.Start();
    dialog.OnClickedWrite();
    const double writeStallMs = probe.StopMs();
    if (!expectNoReply("write"))
      return false;
    probe.Start();
    dialog.OnClickedRead();
    const double readStallMs = probe.StopMs();
    if (!expectNoReply("read"))
      return false;
    std::printf("window stall during a write on a silent panel%s: %.1f ms / %.0f ms = %.3f\n", how,
                writeStallMs, kStallGoalMs, writeStallMs / kStallGoalMs);
    std::printf("window stall during a read on a silent panel%s: %.1f ms / %.0f ms = %.3f\n", how,
                readStallMs, kStallGoalMs, readStallMs / kStallGoalMs);
    return true;
  };
  if (!measure(""))
    return 1;
  {
    // Again with the exchange log open beside the dialog, painting each line as it comes.
    ExchangeLogWindow exchangeLog(window.Dialog(), dialog.Log(), nullptr);
    exchangeLog.Open();
    QApplication::processEvents();
    if (!measure(", the exchange log open"))
      return 1;
  }

  dialog.OnDestroy();
  window.SetEventSink(nullptr);

  std::printf("  (probe every %d ms; platform %s)\n", kProbeMs,
              qPrintable(QGuiApplication::platformName()));
  return 0;
}
