// SPDX-License-Identifier: GPL-3.0-or-later
// The port list is made afresh each time the user opens it, so asking the system for its ports
// must be quick enough not to be felt when the list drops down.
#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "transports/serial/qt_serial_port.h"

namespace {

constexpr int kRuns = 50;  // after one run to warm the caches
// A list that drops down within 100 ms of the click is felt as immediate.
constexpr double kListLimitMs = 100.0;

double NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  tavik::QtPortProvider ports({"/tmp/panel"});
  std::size_t listed = ports.ListPorts().size();
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const double start = NowMs();
    listed = std::min(listed, ports.ListPorts().size());
    times.push_back(NowMs() - start);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("ports listed: %zu, slowest %.2f ms over %d runs\n", listed, times.back(), kRuns);
  std::printf("port list, median of %d: %.2f ms / %.0f ms = %.3f\n", kRuns, median, kListLimitMs,
              median / kListLimitMs);
  return 0;
}
