// SPDX-License-Identifier: GPL-3.0-or-later
// Write and read round trips against a running tavik-panel --line-rate, over pseudo-terminals
// joined by a paced line (bench/paced_line.h) and the program's own port backend, each timed from
// opening the port to closing it. Each is set against what the line itself forces on it
// (bench/line_time.h), computed from the bytes the exchange really sent and received. The
// exchanges pause on the clock tavik-cli waits on, whose pauses a stop signal ends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "bench/counting_port.h"
#include "bench/line_time.h"
#include "bench/paced_line.h"
#include "layout/layout_store.h"
#include "programs/stop_signals/stop_signals.h"
#include "protocol/exchange_log.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "tests/support/panel_process.h"
#include "transports/serial/qt_serial_port.h"

namespace {

using namespace tavik;
using namespace tavik::bench;

struct Figure {
  double wallMs = 0;  // mean over the whole round trips
  double floorMs = 0;
  int whole = 0;
  int disturbed = 0;
};
Figure g_write, g_read;
SignalClock g_clock;

// The same round trips with the exchange trace on and off, in turn, so that drift of the machine
// falls on both alike; and the time spent making and writing the trace's lines.
struct TraceCost {
  Figure on, off;
  double traceMs = 0;  // mean per round trip with the trace on
};
TraceCost g_writeTrace, g_readTrace;

// The trace as tavik-cli --trace=FILE keeps it: each line formatted and written to a file as it
// is made, here /dev/null; the time spent on it is summed.
class TimedTrace {
 public:
  TimedTrace() : file_(std::fopen("/dev/null", "w")) {
    log_.onEntry = [this](const TraceEntry& entry) {
      const auto start = std::chrono::steady_clock::now();
      const std::string line = FormatTraceEntry(entry, Language::kEnglish) + '\n';
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fflush(file_);
      spentMs_ +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    };
  }
  ~TimedTrace() { std::fclose(file_); }
  TimedTrace(const TimedTrace&) = delete;
  TimedTrace& operator=(const TimedTrace&) = delete;
  ExchangeLog& log() { return log_; }
  double spentMs() const { return spentMs_; }

 private:
  std::FILE* file_;
  ExchangeLog log_;
  double spentMs_ = 0;
};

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

// How one exchange went. On a loaded machine the virtual panel or the paced line is sometimes
// held up for longer than a poll or two: the reply rule then ends a reply where it stalls, or the
// panel drops a frame whose bytes stopped for 20 ms and never answers. Such an exchange is no
// round trip of the program and stays out of the figure, which says how many there were.
enum class Outcome { kWhole, kDisturbed };

// One frame from its first byte to its CRC, nothing missing and nothing more.
bool IsWholeFrame(const Bytes& rx) {
  if (rx.size() < kFrameOverhead || rx.size() != rx[2] + kFrameOverhead)
    return false;
  const std::size_t body = rx.size() - 2;
  const std::uint16_t crc = Crc16(std::span(rx).first(body));
  return rx[body] == (crc & 0xFF) && rx[body + 1] == (crc >> 8);
}

// The exchange's own sequence on an open port. It says how many replies it waited for and how
// long it paused on purpose.
using Sequence = std::function<Outcome(SerialPort&, int& replies, double& pausesMs)>;

// With `traceCost`, every second round trip runs with the trace on, and the figures go there.
void RunRoundTrip(benchmark::State& state, const Sequence& sequence, Figure& figure,
                  TraceCost* traceCost = nullptr) {
  PanelProcess panel(TAVIK_PANEL_PATH, {}, {"--line-rate"});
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
  Figure result;  // handed over only when every exchange has run
  double wall = 0, floor = 0;
  TraceCost cost;
  double wallOn = 0, wallOff = 0;
  TimedTrace trace;
  bool traced = false;
  for (auto _ : state) {
    if (traceCost)
      traced = !traced;
    const auto start = std::chrono::steady_clock::now();
    auto port = provider.Open(line.ProgramEnd());
    if (!port) {
      state.SkipWithError("cannot open the line");
      return;
    }
    if (traced)
      port = TracePort(std::move(port), line.ProgramEnd(), trace.log());
    CountingPort counted(std::move(port));
    int replies = 0;
    double pausesMs = 0;
    const Outcome outcome = sequence(counted, replies, pausesMs);
    const std::size_t sent = counted.sent(), received = counted.received();
    counted.Close();  // as the window does at the end of an exchange
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    if (outcome == Outcome::kDisturbed) {
      ++result.disturbed;
      // The rest of the reply is still on its way; it must not run into the next exchange.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      continue;
    }
    ++result.whole;
    wall += ms;
    floor += MinimumExchangeMs(sent, received, replies, pausesMs);
    ++(traced ? cost.on : cost.off).whole;
    (traced ? wallOn : wallOff) += ms;
  }
  if (result.whole > 0) {
    result.wallMs = wall / result.whole;
    result.floorMs = floor / result.whole;
  }
  figure = result;
  if (traceCost && cost.on.whole > 0 && cost.off.whole > 0) {
    cost.on.wallMs = wallOn / cost.on.whole;
    cost.off.wallMs = wallOff / cost.off.whole;
    cost.traceMs = trace.spentMs() / cost.on.whole;  // disturbed ones traced too: an upper bound
    *traceCost = cost;
  }
  state.counters["floor_ms"] = figure.floorMs;
  state.counters["wall_over_floor"] = figure.wallMs / figure.floorMs;
}

// A write of the start-up layout: the names frame and the units frame are each answered, with
// the pause between them.
Sequence WriteSequence() {
  return [layout = StartupLayout()](SerialPort& port, int& replies, double& pausesMs) {
    Bytes tx, rx;
    replies = 2;
    pausesMs = kUnitsPauseMs;
    const auto outcome = WriteLayout(port, g_clock, layout, tx, rx);
    return outcome == WriteOutcome::kOk && IsWholeFrame(rx) ? Outcome::kWhole : Outcome::kDisturbed;
  };
}

Sequence ReadSequence() {
  return [](SerialPort& port, int& replies, double& pausesMs) {
    Bytes tx, rx;
    replies = 1;
    pausesMs = 0;
    const bool answered = RequestLayout(port, g_clock, tx, rx);
    return answered && IsWholeFrame(rx) ? Outcome::kWhole : Outcome::kDisturbed;
  };
}

void BM_WriteRoundTrip(benchmark::State& state) {
  RunRoundTrip(state, WriteSequence(), g_write);
}
BENCHMARK(BM_WriteRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadRoundTrip(benchmark::State& state) {
  RunRoundTrip(state, ReadSequence(), g_read);
}
BENCHMARK(BM_ReadRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WriteRoundTripTraceOnOff(benchmark::State& state) {
  Figure all;
  RunRoundTrip(state, WriteSequence(), all, &g_writeTrace);
}
BENCHMARK(BM_WriteRoundTripTraceOnOff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_ReadRoundTripTraceOnOff(benchmark::State& state) {
  Figure all;
  RunRoundTrip(state, ReadSequence(), all, &g_readTrace);
}
BENCHMARK(BM_ReadRoundTripTraceOnOff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The trace may cost no more than 1 % of a round trip: in the wall time of the round trips with
// it on against those with it off, and in the time spent on its lines.
void PrintTraceCost(const char* name, const TraceCost& cost) {
  if (cost.on.whole == 0 || cost.off.whole == 0)
    return;
  std::printf("%s with the trace on: %.1f ms / %.1f ms = %.3f\n", name, cost.on.wallMs,
              cost.off.wallMs * 1.01, cost.on.wallMs / (cost.off.wallMs * 1.01));
  std::printf("time spent on the trace of a %s: %.3f ms / %.3f ms = %.3f\n", name, cost.traceMs,
              cost.off.wallMs * 0.01, cost.traceMs / (cost.off.wallMs * 0.01));
}

void Print(const char* name, const Figure& figure) {
  if (figure.whole == 0) {
    if (figure.disturbed > 0)
      std::printf("%s: every one of %d was disturbed; run again on a quieter machine\n", name,
                  figure.disturbed);
    return;
  }
  std::printf("%s: %.1f ms / %.1f ms = %.3f\n", name, figure.wallMs, figure.floorMs,
              figure.wallMs / figure.floorMs);
  if (figure.disturbed > 0) {
    std::printf("  (mean of %d; %d more were disturbed by a stalled panel or line)\n", figure.whole,
                figure.disturbed);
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
  PrintTraceCost("write round trip", g_writeTrace);
  PrintTraceCost("read round trip", g_readTrace);
  return 0;
}
