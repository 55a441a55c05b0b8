// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/panel/panel_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

// Runs a panel program as a child process and follows it to its end. The constructor spawns it
// with standard output going to a log file and polls that file for the terminal's path; Log reads
// the same file later. pid_ ties the rest together: it is positive while a child is still to be
// reaped and -1 otherwise, and Reap and Stop check it before touching the process.
extern char** environ;

namespace tavik {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(3);

// The process id separates running processes and the counter separates panels within one; it is
// atomic so that threads can start panels at once.
std::filesystem::path FreshLogPath() {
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
  // These pointers lead into the strings of args, so args must be complete before this and outlive
  // the spawn.
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn does not search PATH. On failure pid_ is -1, the wait below is skipped and
  // terminal_ stays empty.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The first line it prints is the terminal's path; the link is made before it.
  const auto deadline = steady_clock::now() + kStartWait;
  while (pid_ > 0 && terminal_.empty() && steady_clock::now() < deadline) {
    std::ifstream log(log_);
    std::string line;
    // getline also returns a line still lacking its newline, but then sets eof; good() turns away
    // such a half-written path.
    if (std::getline(log, line) && log.good())
      terminal_ = line;
    else
      std::this_thread::sleep_for(milliseconds(5));
  }
}

PanelProcess::~PanelProcess() {
  Stop();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove(log_, ignored);
}

bool PanelProcess::AwaitExit(milliseconds wait) {
  return Reap(wait).has_value();
}

// Gives the raw waitpid status, -1 when there is no child, or nullopt when it still runs after the
// wait.
std::optional<int> PanelProcess::Reap(milliseconds wait) {
  if (pid_ <= 0)
    return -1;
  const auto deadline = steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the number may be given to another process, so it must not be signalled
      // again.
      pid_ = -1;
      return status;
    }
    if (steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

int PanelProcess::Stop() {
  if (pid_ <= 0)
    return -1;
  ::kill(pid_, SIGTERM);
  // A panel asleep in a late answer ends only when the answer is out.
  if (const auto status = Reap(std::chrono::duration_cast<milliseconds>(kStopWait)))
    return *status;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose terminal is gone is still found, and
  // anything other than a link is left alone.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(link_, ignored)))
    std::filesystem::remove(link_, ignored);  // it had no chance to take its link away
  return -1;
}

std::vector<std::string> PanelProcess::Log() const {
  std::ifstream log(log_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace tavik
