// SPDX-License-Identifier: GPL-3.0-or-later
// The display test's cadence on the program's own window: the test started with its button
// handler, each tick run by the window's own timer, the frames caught on the far end of a
// pseudo-terminal. Its limit is the 300 ms timer plus the tick's own work: the 100 ms pause that
// lets the frame leave, and opening and closing the port, measured here on the same port. The
// same again with the window reaching that terminal through ser2net on loopback, raw and with
// RFC 2217, where opening the port means connecting and, for RFC 2217, setting the line: such a
// port costs more to open than a frame, so the test keeps it open from start to stop, and the
// limit has no opening in it.
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"
#include "programs/panel/pseudo_terminal.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "tests/support/serial_server_process.h"
#include "transports/all_ports.h"

namespace {

using namespace tavik;
using Steady = std::chrono::steady_clock;

constexpr int kIntervals = 100;       // between 101 frames
constexpr int kOpenCloseRounds = 20;  // to measure what opening and closing the port take

double Ms(Steady::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A pseudo-terminal whose far end notes when each display-test frame begins to arrive.
class FrameCatcher {
 public:
  explicit FrameCatcher(std::size_t frameSize) : frameSize_(frameSize) {
    if (terminal_.ok())
      reader_ = std::thread([this] { Read(); });
  }
  ~FrameCatcher() {
    stop_ = true;
    if (reader_.joinable())
      reader_.join();
  }

  bool ok() const { return terminal_.ok(); }
  const std::string& port() const { return terminal_.slavePath(); }
  std::size_t frames() const { return count_; }
  std::vector<Steady::time_point> starts() {
    std::lock_guard lock(mutex_);
    return starts_;
  }

 private:
  void Read() {
    std::size_t bytes = 0;
    while (!stop_) {
      pollfd pfd{terminal_.master(), POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0 || !(pfd.revents & POLLIN))
        continue;
      const auto now = Steady::now();
      char chunk[1024];
      const ssize_t n = ::read(terminal_.master(), chunk, sizeof chunk);
      if (n <= 0)
        continue;
      for (ssize_t i = 0; i < n; ++i, ++bytes) {
        if (bytes % frameSize_ == 0) {
          std::lock_guard lock(mutex_);
          starts_.push_back(now);
          count_ = starts_.size();
        }
      }
    }
  }

  std::size_t frameSize_;
  // Its slave side held, so that the far end sees no hang-up while the program has its port
  // closed.
  panel::RawPseudoTerminal terminal_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> count_{0};
  std::mutex mutex_;
  std::vector<Steady::time_point> starts_;
};

// Opening and closing the port as a tick does, back to back. An open the server refuses is
// counted, not retried: the program would not retry either.
struct OpenClose {
  double meanMs = -1;  // of the opens that succeeded
  int refused = 0;
  std::string why;        // the last refusal's words
  bool keptOpen = false;  // the port costs more to open than a frame: a test run keeps it
};

OpenClose MeasureOpenClose(PortProvider& ports, const std::string& port) {
  OpenClose result;
  double sum = 0;
  int opened = 0;
  for (int i = 0; i < kOpenCloseRounds; ++i) {
    const auto start = Steady::now();
    OpenFailure failure;
    bool ok = false;
    {
      const auto held = ports.Open(port, failure);
      ok = held != nullptr;
      if (ok)
        result.keptOpen = held->CostlyToReopen();
    }
    if (ok) {
      sum += Ms(Steady::now() - start);
      ++opened;
    } else {
      ++result.refused;
      result.why = failure.words;
    }
  }
  if (opened > 0)
    result.meanMs = sum / opened;
  return result;
}

// The frames' starts of one display test on `port`, whose frames arrive at `catcher`; empty with
// a message when too few came.
std::optional<std::vector<Steady::time_point>> RunTest(QApplication& app, FrameCatcher& catcher,
                                                       const std::string& port,
                                                       OpenClose& openClose) {
  QtWindow window;
  // As the program has it: every kind of port, waiting on the window's clock.
  AllPorts ports(window.WaitClock(), {port});
  openClose = MeasureOpenClose(ports, port);
  if (openClose.meanMs < 0) {
    std::fprintf(stderr, "cadence_bench: cannot open %s: %s\n", port.c_str(),
                 openClose.why.c_str());
    return std::nullopt;
  }
  CTavikDlg dialog({window, ports, window.WaitClock(), "tavik"});
  window.SetEventSink(&dialog);
  dialog.OnInitDialog();
  window.Show();
  // The user chooses the port, the last in the list, and starts the test.
  window.SetCurSel(res::kPortList, window.GetCount(res::kPortList) - 1);
  dialog.OnSelchangePort();
  dialog.OnClickedTest();

  QTimer watch;  // ends the loop once enough frames are in, or after far too long
  const auto deadline =
      Steady::now() + std::chrono::milliseconds(3 * (kIntervals + 1) * kTestPeriodMs);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (catcher.frames() > kIntervals || Steady::now() > deadline)
      app.quit();
  });
  watch.start(20);
  app.exec();
  dialog.OnClickedTest();  // stop
  dialog.OnDestroy();
  window.SetEventSink(nullptr);

  auto starts = catcher.starts();
  if (starts.size() <= kIntervals) {
    std::fprintf(stderr, "cadence_bench: only %zu frames arrived through %s\n", starts.size(),
                 port.c_str());
    return std::nullopt;
  }
  return starts;
}

void Report(const char* name, const std::vector<Steady::time_point>& starts,
            const OpenClose& openClose) {
  const double meanMs = Ms(starts[kIntervals] - starts[0]) / kIntervals;
  const double perTickMs = openClose.keptOpen ? 0 : openClose.meanMs;
  const double limitMs = kTestPeriodMs + kTestPauseMs + perTickMs;
  std::printf("%s: %.1f ms / %.1f ms = %.3f\n", name, meanMs, limitMs, meanMs / limitMs);
  double shortest = 1e9, longest = 0;
  for (int i = 1; i <= kIntervals; ++i) {
    const double ms = Ms(starts[i] - starts[i - 1]);
    shortest = std::min(shortest, ms);
    longest = std::max(longest, ms);
  }
  std::printf(
      "  (mean of %d intervals, shortest %.1f ms, longest %.1f ms; limit: %u ms timer + "
      "%u ms pause + %.2f ms to open and close the port%s)\n",
      kIntervals, shortest, longest, kTestPeriodMs, kTestPauseMs, perTickMs,
      openClose.keptOpen ? ", kept open for the run" : "");
  if (openClose.refused > 0)
    std::printf("  (%d of %d opens back to back refused: %s)\n", openClose.refused,
                kOpenCloseRounds, openClose.why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const std::size_t frameSize = BuildFrame(kFunctionDisplayTest, TestPayload(0, {})).size();
  int code = 0;
  {
    FrameCatcher catcher(frameSize);
    if (!catcher.ok()) {
      std::fprintf(stderr, "cadence_bench: cannot open a pseudo-terminal\n");
      return 1;
    }
    OpenClose openClose;
    if (const auto starts = RunTest(app, catcher, catcher.port(), openClose))
      Report("display test cadence", *starts, openClose);
    else
      code = 1;
  }
  // Each network form on a terminal and a ser2net of its own, so that its frames are counted
  // from the first.
  for (const bool rfc2217 : {false, true}) {
    FrameCatcher catcher(frameSize);
    SerialServerProcess server(catcher.port());
    if (!catcher.ok() || !server.started()) {
      std::fprintf(stderr, "cadence_bench: ser2net did not start: %s\n", server.Output().c_str());
      code = 1;
      continue;
    }
    OpenClose openClose;
    const std::string port = rfc2217 ? server.Rfc2217Name() : server.SocketName();
    if (const auto starts = RunTest(app, catcher, port, openClose)) {
      Report(rfc2217 ? "display test cadence through rfc2217://"
                     : "display test cadence through socket://",
             *starts, openClose);
    } else {
      code = 1;
    }
  }
  return code;
}
