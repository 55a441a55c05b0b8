// Write and read round trips against a running tavik-panel --line-rate, over pseudo-terminals
// joined by a paced line (bench/paced_line.h) and the program's own port backend, each timed from
// opening the port to closing it. Each is set against what the line itself forces on it
// (bench/line_time.h), computed from the bytes the exchange really sent and received.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/counting_port.h"
#include "bench/line_time.h"
#include "bench/paced_line.h"
#include "bench/panel_process.h"
#include "layout/layout_store.h"
#include "link/layout_codec.h"
#include "link/layout_exchange.h"
#include "qt/qt_serial_port.h"

namespace {

using namespace tavik;
using namespace tavik::bench;

struct Figure {
  double wallMs = 0;  // mean over the iterations
  double floorMs = 0;
  bool measured = false;
};
Figure g_write, g_read;
int g_cutReplies = 0;  // read replies that did not come whole

// The layout the window starts with: five screens of eight three-phase parameters.
PanelLayout StartupLayout() {
  ResetLayoutStore();
  PanelLayout layout;
  layout.converter = 0;
  layout.time = 1;
  layout.screens = kMaxScreens;
  layout.lines = kMaxLines;
  layout.codes = g_screenCodes;
  return layout;
}

// The exchange's own sequence on an open port: false when it failed. It says how many replies it
// waited for and how long it paused on purpose.
using Sequence = std::function<bool(SerialPort&, int& replies, double& pausesMs)>;

void RunRoundTrip(benchmark::State& state, const Sequence& sequence, Figure& figure) {
  PanelProcess panel(TAVIK_PANEL_PATH, {"--line-rate"});
  if (!panel.started()) {
    state.SkipWithError("tavik-panel did not start");
    return;
  }
  PacedLine line(panel.terminal());
  if (!line.ok()) {
    state.SkipWithError("cannot join the panel's terminal to a paced line");
    return;
  }
  QtPortProvider provider({line.ProgramEnd()});
  double wall = 0, floor = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto port = provider.Open(line.ProgramEnd());
    if (!port) {
      state.SkipWithError("cannot open the line");
      return;
    }
    CountingPort counted(std::move(port));
    int replies = 0;
    double pausesMs = 0;
    const bool ok = sequence(counted, replies, pausesMs);
    const std::size_t sent = counted.sent(), received = counted.received();
    counted.Close();  // as the window does at the end of an exchange
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      state.SkipWithError("the panel did not answer");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    wall += ms;
    floor += MinimumExchangeMs(sent, received, replies, pausesMs);
  }
  const auto n = static_cast<double>(state.iterations());
  figure = {wall / n, floor / n, true};
  state.counters["floor_ms"] = figure.floorMs;
  state.counters["wall_over_floor"] = figure.wallMs / figure.floorMs;
}

void BM_WriteRoundTrip(benchmark::State& state) {
  const PanelLayout layout = StartupLayout();
  RunRoundTrip(
      state,
      [&](SerialPort& port, int& replies, double& pausesMs) {
        Bytes tx, rx;
        const auto outcome = WriteLayout(port, SystemClock(), layout, tx, rx);
        replies = 2;               // names frame and units frame are each answered
        pausesMs = kUnitsPauseMs;  // between them
        return outcome == WriteOutcome::kOk;
      },
      g_write);
}
BENCHMARK(BM_WriteRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadRoundTrip(benchmark::State& state) {
  RunRoundTrip(
      state,
      [](SerialPort& port, int& replies, double& pausesMs) {
        Bytes tx, rx;
        replies = 1;
        pausesMs = 0;
        if (!RequestLayout(port, SystemClock(), tx, rx))
          return false;
        // A panel that stalls for a poll or two mid-reply has its reply cut there: the figure
        // then counts fewer bytes, and says so.
        if (!DecodeReadReply(rx, kMaxLines).reply)
          ++g_cutReplies;
        return true;
      },
      g_read);
}
BENCHMARK(BM_ReadRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void Print(const char* name, const Figure& figure) {
  if (figure.measured) {
    std::printf("%s: %.1f ms / %.1f ms = %.3f\n", name, figure.wallMs, figure.floorMs,
                figure.wallMs / figure.floorMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // as in the program: present, its loop not running
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Print("write round trip", g_write);
  Print("read round trip", g_read);
  if (g_cutReplies > 0)
    std::printf("  (%d read replies came cut short: the machine stalled the panel)\n",
                g_cutReplies);
  return 0;
}
