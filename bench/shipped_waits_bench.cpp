// SPDX-License-Identifier: GPL-3.0-or-later
// How much of the processor the programs as they ship take while they wait, each measured as a
// whole process on its own clock and port: tavik-cli's read and write against a virtual panel that
// never answers, an idle tavik-panel, and the tavik window during a write on that silent panel.
// Each figure is the process's CPU time over the wall time of its wait, the median of three runs:
// for a tool, from a second after its start (the kernel's CPU clock of the child) to its end (the
// reaped child's getrusage); for the window, the kernel's CPU clock of the running process from
// the click on "Запись" to the box that ends the wait, with the window covered and uncovered once
// meanwhile, so that it repaints; for the idle panel, ten seconds of its life. The window is
// measured when an X display and xdotool are there (scripts/bench.sh gives it Xvfb with openbox).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"

extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kToolGoal = 0.01;
constexpr double kIdlePanelGoal = 0.005;
constexpr double kWindowGoal = 0.02;
constexpr auto kIdlePanelFor = std::chrono::seconds(10);
constexpr int kRuns = 3;  // of each tool and of the window; the median is the figure

double Seconds(Steady::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

struct Child {
  pid_t pid = -1;
  int out = -1;  // its standard output, when asked for
};

// Starts a program with its standard error in `errorFile` and its output, unless captured, on
// /dev/null.
Child Spawn(const std::vector<std::string>& args, bool captureOutput = false,
            const char* errorFile = "/dev/null") {
  Child child;
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile, O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (captureOutput && ::pipe(pipeFds) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv;
  for (const auto& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  if (::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pipeFds[1] >= 0) {
    ::close(pipeFds[1]);
    child.out = pipeFds[0];
  }
  return child;
}

// Waits for the child's end; its processor time, user and system, from its own accounting.
double ReapCpuSeconds(Child& child) {
  int status = 0;
  rusage usage{};
  ::wait4(child.pid, &status, 0, &usage);
  child.pid = -1;
  if (child.out >= 0)
    ::close(child.out);
  child.out = -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n')
    line += c;
  return line;
}

// A running process's processor time so far, all its threads, from the kernel's clock of it.
std::optional<double> ProcessCpuSeconds(pid_t pid) {
  clockid_t clock{};
  timespec ts{};
  if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &ts) != 0)
    return std::nullopt;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The output of a command run by the shell, its last newline cut.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
      text += chunk;
    ::pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

void Report(const char* name, double measured, double goal) {
  std::printf("%s: %.4f / %.3f = %.3f\n", name, measured, goal, measured / goal);
}

// The virtual panel, silent: it takes every frame and answers none.
class SilentPanel {
 public:
  SilentPanel() {
    child_ = Spawn({TAVIK_PANEL_PATH, "--silent"}, true);
    if (child_.out >= 0)
      port_ = ReadLine(child_.out);
  }
  ~SilentPanel() {
    if (child_.pid > 0) {
      ::kill(child_.pid, SIGTERM);
      ReapCpuSeconds(child_);
    }
  }
  const std::string& port() const { return port_; }

 private:
  Child child_;
  std::string port_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A tool's wait: its processor time from a second after its start (started, the frame sent, the
// wait under way) to its end, over that wall time. The whole process's figure is printed beside.
void MeasureTool(const char* name, const std::vector<std::string>& args) {
  constexpr auto kWaitUnderWay = std::chrono::seconds(1);
  std::vector<double> ratios;
  for (int run = 0; run < kRuns; ++run) {
    char said[] = "/tmp/tavik_bench_err_XXXXXX";
    ::close(::mkstemp(said));
    const auto start = Steady::now();
    Child tool = Spawn(args, false, said);
    std::this_thread::sleep_until(start + kWaitUnderWay);
    const double before = ProcessCpuSeconds(tool.pid).value_or(0);
    const double cpu = ReapCpuSeconds(tool);
    const double wall = Seconds(Steady::now() - start);
    std::ifstream saidFile(said);
    const std::string error((std::istreambuf_iterator<char>(saidFile)), {});
    ::unlink(said);
    if (wall < 5.0) {  // a write waits 1000 polls of more than 5 ms, a read 2000
      std::printf("  %s did not wait for the panel: %s\n", args[1].c_str(), error.c_str());
      return;
    }
    const double waitRatio = (cpu - before) / (wall - Seconds(kWaitUnderWay));
    std::printf("  %s: %.3f s of processor time in %.2f s (%.4f); in its wait %.4f\n",
                args[1].c_str(), cpu, wall, cpu / wall, waitRatio);
    ratios.push_back(waitRatio);
  }
  Report(name, Median(ratios), kToolGoal);
}

void MeasureIdlePanel() {
  const auto start = Steady::now();
  Child panel = Spawn({TAVIK_PANEL_PATH}, true);
  const std::string port = panel.out >= 0 ? ReadLine(panel.out) : "";
  std::this_thread::sleep_for(kIdlePanelFor);
  ::kill(panel.pid, SIGTERM);
  const double cpu = ReapCpuSeconds(panel);
  const double wall = Seconds(Steady::now() - start);
  std::printf("  idle tavik-panel on %s: %.3f s of processor time in %.2f s\n", port.c_str(), cpu,
              wall);
  Report("CPU over wall time of an idle tavik-panel", cpu / wall, kIdlePanelGoal);
}

// What the machine charges for waking a process every 6 ms, as every wait does between its polls:
// a thread that does nothing else. A reference for the figures above it, not one of them.
void MeasureWakeUpFloor() {
  rusage before{}, after{};
  ::getrusage(RUSAGE_THREAD, &before);
  const auto start = Steady::now();
  for (int i = 0; i < 1000; ++i)
    ::poll(nullptr, 0, 6);
  const double wall = Seconds(Steady::now() - start);
  ::getrusage(RUSAGE_THREAD, &after);
  const double cpu = Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) -
                     Seconds(before.ru_stime);
  std::printf("  for reference, a thread that only sleeps 6 ms at a time: %.4f\n", cpu / wall);
}

// Where "Запись" is in the window, in its own coordinates: the same template, font and screen as
// the program's, built here and never shown.
QPoint WriteButtonCentre() {
  tavik::QtWindow window;
  QWidget* button = window.Widget(tavik::res::kWriteButton);
  return button->mapTo(&window.Dialog(), button->rect().center());
}

int VisibleWindows(pid_t pid) {
  const std::string list =
      Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
  return list.empty() ? 0 : static_cast<int>(std::count(list.begin(), list.end(), '\n')) + 1;
}

// Lets the application run its events for a while.
void RunEvents(milliseconds span) {
  const auto until = Steady::now() + span;
  while (Steady::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(milliseconds(5));
  }
}

std::optional<double> MeasureWindowOnce() {
  if (std::getenv("DISPLAY") == nullptr || ::access("/usr/bin/xdotool", X_OK) != 0) {
    std::printf("  the window: skipped, it needs an X display and xdotool (scripts/bench.sh)\n");
    return std::nullopt;
  }
  // A panel of its own: the window is killed at the end, and leaves its port refused.
  SilentPanel panel;
  const std::string& port = panel.port();
  const QPoint click = WriteButtonCentre();
  char home[] = "/tmp/tavik_bench_home_XXXXXX";  // the window keeps a settings file
  if (::mkdtemp(home) == nullptr)
    return std::nullopt;
  ::setenv("XDG_CONFIG_HOME", home, 1);
  Child window = Spawn({TAVIK_PROGRAM, "--port", port});
  const std::string id = Output("timeout 20 xdotool search --sync --onlyvisible --pid " +
                                std::to_string(window.pid) + " 2>/dev/null | head -n 1");
  if (id.empty()) {
    std::printf("  the window: did not appear\n");
    ::kill(window.pid, SIGKILL);
    ReapCpuSeconds(window);
    return std::nullopt;
  }
  // The port list has the focus; the port given with --port is its last entry.
  Output("xdotool windowactivate --sync " + id + " key End");
  RunEvents(milliseconds(1000));  // the window settled after its first paint

  const auto start = Steady::now();
  const double cpu0 = ProcessCpuSeconds(window.pid).value_or(0);
  Output("xdotool mousemove --window " + id + " " + std::to_string(click.x()) + " " +
         std::to_string(click.y()) + " click 1");
  RunEvents(milliseconds(2000));
  // Covered by a window over the whole screen and uncovered: it repaints during its wait.
  QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
  cover.show();
  RunEvents(milliseconds(300));
  cover.hide();
  double cpu1 = cpu0;
  auto end = start;
  for (auto until = Steady::now() + std::chrono::seconds(30); Steady::now() < until;) {
    RunEvents(milliseconds(50));
    if (VisibleWindows(window.pid) >= 2) {  // the box that ends the wait
      cpu1 = ProcessCpuSeconds(window.pid).value_or(cpu0);
      end = Steady::now();
      break;
    }
  }
  ::kill(window.pid, SIGKILL);
  ReapCpuSeconds(window);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  const double wall = Seconds(end - start);
  if (wall < 5.0) {  // a write waits 1000 polls of more than 5 ms for the first answer
    std::printf("  the window: no write waited (%.2f s to a box); was the click missed?\n", wall);
    return std::nullopt;
  }
  std::printf("  the window: %.3f s of processor time in a write's %.2f s\n", cpu1 - cpu0, wall);
  return (cpu1 - cpu0) / wall;
}

void MeasureWindow() {
  std::vector<double> ratios;
  for (int run = 0; run < kRuns; ++run) {
    if (const auto ratio = MeasureWindowOnce())
      ratios.push_back(*ratio);
    else
      return;
  }
  Report("CPU over wall time of the window during a silent write", Median(ratios), kWindowGoal);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<QApplication> app;
  if (std::getenv("DISPLAY") != nullptr)
    app.emplace(argc, argv);
  SilentPanel panel;
  if (panel.port().empty()) {
    std::fprintf(stderr, "shipped_waits_bench: the virtual panel did not start\n");
    return 1;
  }
  MeasureTool("CPU over wall time of tavik-cli read waiting on a silent panel",
              {TAVIK_CLI_PATH, "read", "--port", panel.port()});
  MeasureTool(
      "CPU over wall time of tavik-cli write waiting on a silent panel",
      {TAVIK_CLI_PATH, "write", "--port", panel.port(), TAVIK_EXAMPLES_DIR "/startup.json"});
  MeasureIdlePanel();
  MeasureWakeUpFloor();
  if (app)
    MeasureWindow();
  return 0;
}
