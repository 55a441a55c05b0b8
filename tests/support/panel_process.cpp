// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/panel_process.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "tests/support/child_process.h"

namespace tavik {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Runs a panel program as a child process and learns from its log file when it is ready: the
// constructor polls the log until the first whole line, the terminal's path, appears. The process
// id is the state the methods share; AwaitExit() and Stop() set it to -1 once the child is gone,
// so it is not waited for or signalled again. The destructor stops the child before deleting its
// log.
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(3);

std::filesystem::path FreshLogPath() {
  // The counter keeps apart several panels started by one process, which share the process id in
  // the name.
  static std::atomic<int> serial{0};
  return std::filesystem::temp_directory_path() /
         ("tavik-panel-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".log");
}

}  // namespace

PanelProcess::PanelProcess(const std::string& program, const std::filesystem::path& link,
                           const std::vector<std::string>& options)
    : link_(link), log_(FreshLogPath()) {
  std::vector<std::string> args{program};
  if (!link_.empty()) {
    args.push_back("--link");
    args.push_back(link_.string());
  }
  args.insert(args.end(), options.begin(), options.end());
  pid_ = StartChild(std::move(args), log_);
  // The first line it prints is the terminal's path; the link is made before it.
  const auto deadline = steady_clock::now() + kStartWait;
  while (pid_ > 0 && terminal_.empty() && steady_clock::now() < deadline) {
    std::ifstream log(log_);
    std::string line;
    // getline() also accepts a line whose newline is not written yet, but then reaches the end of
    // the file and good() is false, so half a path is not taken.
    if (std::getline(log, line) && log.good())
      terminal_ = line;
    else
      std::this_thread::sleep_for(milliseconds(5));
  }
}

PanelProcess::~PanelProcess() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove(log_, ignored);
}

bool PanelProcess::AwaitExit(milliseconds wait) {
  if (pid_ <= 0 || ReapChild(pid_, wait)) {
    pid_ = -1;
    return true;
  }
  return false;
}

int PanelProcess::Stop() {
  if (pid_ <= 0)
    return -1;
  // A panel asleep in a late answer ends only when the answer is out.
  const int status = StopChild(pid_, std::chrono::duration_cast<milliseconds>(kStopWait));
  pid_ = -1;
  std::error_code ignored;
  // symlink_status() looks at the link itself, so a link whose terminal is gone is still found.
  if (status == -1 && std::filesystem::is_symlink(std::filesystem::symlink_status(link_, ignored)))
    std::filesystem::remove(link_, ignored);  // it had no chance to take its link away
  return status;
}

std::vector<std::string> PanelProcess::Log() const {
  std::ifstream log(log_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace tavik
