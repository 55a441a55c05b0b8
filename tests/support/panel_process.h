// SPDX-License-Identifier: GPL-3.0-or-later
// A running tavik-panel on a pseudo-terminal of its own, for the tests, the soak and the
// benchmarks: reached through a symbolic link that the program can list and open as a port (or
// through its terminal when no link is asked for). What the panel prints goes to a file, so it
// never waits on a reader.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

class PanelProcess {
 public:
  // Starts `program` with `--link link` (none when `link` is empty) and `options`; returns once
  // the panel has printed its terminal's path, by when the link is in place.
  PanelProcess(const std::string& program, const std::filesystem::path& link,
               const std::vector<std::string>& options = {});
  ~PanelProcess();  // stops the panel if it still runs
  PanelProcess(const PanelProcess&) = delete;
  PanelProcess& operator=(const PanelProcess&) = delete;

  bool started() const { return !terminal_.empty(); }
  // The name the program opens: the link, or the terminal when there is none.
  std::string port() const { return link_.empty() ? terminal_ : link_.string(); }
  const std::string& terminal() const { return terminal_; }

  // Waits until the panel has ended by itself (a hang-up); false when it still runs after `wait`.
  bool AwaitExit(std::chrono::milliseconds wait);
  // SIGTERM, and SIGKILL when it has not ended within a few seconds. Returns the wait status,
  // or -1 when it was no longer running or had to be killed.
  int Stop();
  // What the panel has printed so far, one line each.
  std::vector<std::string> Log() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path link_;
  std::filesystem::path log_;
  std::string terminal_;
};

}  // namespace tavik
