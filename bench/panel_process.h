// A running tavik-panel for the benchmarks: started with the options given, its terminal's path
// read from its first line, stopped with SIGTERM at the end. Its monitor output is thrown away.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace tavik::bench {

class PanelProcess {
 public:
  PanelProcess(const std::string& program, const std::vector<std::string>& options);
  ~PanelProcess();
  PanelProcess(const PanelProcess&) = delete;
  PanelProcess& operator=(const PanelProcess&) = delete;

  bool started() const { return pid_ > 0 && terminal_.rfind("/dev/", 0) == 0; }
  const std::string& terminal() const { return terminal_; }

 private:
  pid_t pid_ = -1;
  std::string terminal_;
};

}  // namespace tavik::bench
