// SPDX-License-Identifier: GPL-3.0-or-later
// How much of the processor a reply wait takes: a wait that runs into its 1000-poll limit on a
// silent pseudo-terminal, with the real clock. The CPU time should stay a small fraction of the
// wall time (goal: below 0.02), so that a wait of several seconds does not load the machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

#include "link/reception.h"
#include "qt/qt_serial_port.h"
#include "tests/support/pseudo_terminal.h"

namespace {

constexpr double kGoal = 0.02;
double g_ratio = -1.0;

double ProcessCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_TimeoutOnSilentPort(benchmark::State& state) {
  tavik::testing::PseudoTerminal pty;
  tavik::QtPortProvider provider;
  auto port = pty.ok() ? provider.Open(pty.SlavePath()) : nullptr;
  if (!port) {
    state.SkipWithError("cannot open a pseudo-terminal");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    tavik::Bytes rx;
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const auto result = tavik::WaitReply(*port, tavik::SystemClock(), 1000, rx);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    cpu += ProcessCpuSeconds() - cpu0;
    benchmark::DoNotOptimize(result);
  }
  g_ratio = wall > 0 ? cpu / wall : -1.0;
  state.counters["cpu_to_wall"] = g_ratio;
}
BENCHMARK(BM_TimeoutOnSilentPort)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // as in the program: present, its loop not running
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ratio >= 0) {
    std::printf("CPU over wall time of a 1000-poll timeout: %.4f / %.2f = %.3f\n", g_ratio, kGoal,
                g_ratio / kGoal);
  }
  return 0;
}
