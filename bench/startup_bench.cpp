// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program's window: from the moment the process is started to the first paint of
// the dialog, and the largest resident memory the process has reached by then. Each run starts
// this program again as the real program (the application object's own start-up, offscreen);
// that run reports the time of the dialog's first paint through a pipe and ends.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "programs/window/tavik_app.h"

extern char** environ;

namespace {

constexpr const char* kReportFd = "TAVIK_STARTUP_REPORT_FD";  // set in a measured run
constexpr int kRuns = 10;                                     // after one run to warm the caches
// Limits: a window that is up within a second is felt as immediate, and a small dialog should
// not hold more than 100 MiB.
constexpr double kStartupLimitMs = 1000.0;
constexpr double kMemoryLimitMiB = 100.0;

std::int64_t MonotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// In a measured run: on the first paint of a dialog, report the time and end at once.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(int fd) : fd_(fd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QDialog*>(watched) != nullptr) {
      const std::int64_t now = MonotonicNs();
      const bool sent = ::write(fd_, &now, sizeof now) == sizeof now;
      ::_exit(sent ? 0 : 1);
    }
    return false;
  }

 private:
  int fd_;
};

void WatchFirstPaint() {
  const char* fd = ::getenv(kReportFd);
  if (fd != nullptr)
    QCoreApplication::instance()->installEventFilter(new FirstPaint(std::atoi(fd)));
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

struct Run {
  double startupMs = -1;
  double peakMiB = -1;
};

Run MeasureOnce(const char* self) {
  int report[2];
  if (::pipe(report) != 0)
    return {};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
      env.emplace_back(*e);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back(std::string(kReportFd) + "=" + std::to_string(report[1]));
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(self), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  // Qt's notes on the offscreen platform would drown the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const std::int64_t start = MonotonicNs();
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(report[1]);
  Run run;
  std::int64_t painted = 0;
  if (spawned == 0 && ::read(report[0], &painted, sizeof painted) == sizeof painted)
    run.startupMs = static_cast<double>(painted - start) / 1e6;
  ::close(report[0]);
  int status = 0;
  rusage usage{};
  if (spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid && run.startupMs >= 0)
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (::getenv(kReportFd) != nullptr) {
    tavik::CTavikApp app;
    return app.Run(argc, argv);
  }
  MeasureOnce(argv[0]);  // warm-up
  std::vector<double> startup, memory;
  for (int i = 0; i < kRuns; ++i) {
    const Run run = MeasureOnce(argv[0]);
    if (run.startupMs < 0 || run.peakMiB < 0) {
      std::fprintf(stderr, "startup_bench: run %d painted nothing\n", i + 1);
      return 1;
    }
    startup.push_back(run.startupMs);
    memory.push_back(run.peakMiB);
  }
  const double ms = Median(startup), mib = Median(memory);
  std::printf("window start-up to first paint: %.1f ms / %.0f ms = %.3f\n", ms, kStartupLimitMs,
              ms / kStartupLimitMs);
  std::printf("peak memory at first paint: %.1f MiB / %.0f MiB = %.3f\n", mib, kMemoryLimitMiB,
              mib / kMemoryLimitMiB);
  std::printf("  (medians of %d runs, offscreen, each from process start; range %.1f-%.1f ms)\n",
              kRuns, *std::min_element(startup.begin(), startup.end()),
              *std::max_element(startup.begin(), startup.end()));
  return 0;
}
