// A running tavik-panel on a pseudo-terminal of its own, reached through a symbolic link that
// the program can list and open as a port. What the panel prints goes to a file, so it never
// waits on a reader.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tavik::soak {

class PanelProcess {
 public:
  // Starts `program` with `--link link` and `options`; returns once the link is in place.
  PanelProcess(const std::string& program, const std::filesystem::path& link,
               const std::vector<std::string>& options = {});
  ~PanelProcess();  // stops the panel if it still runs
  PanelProcess(const PanelProcess&) = delete;
  PanelProcess& operator=(const PanelProcess&) = delete;

  bool started() const { return !terminal_.empty(); }
  std::string port() const { return link_.string(); }  // the name the program opens
  const std::string& terminal() const { return terminal_; }

  // Waits until the panel has ended by itself (a hang-up); false when it still runs after `wait`.
  bool AwaitExit(std::chrono::milliseconds wait);
  // SIGTERM, and SIGKILL when it has not ended within a few seconds.
  void Stop();
  // What the panel has printed so far, one line each.
  std::vector<std::string> Log() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path link_;
  std::filesystem::path log_;
  std::string terminal_;
};

}  // namespace tavik::soak
