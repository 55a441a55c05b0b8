// SPDX-License-Identifier: GPL-3.0-or-later
// A serial line between the program and a panel on a pseudo-terminal. A pseudo-terminal hands
// the program's bytes over at once, where a real line takes 11 bits a character at 19200 baud;
// this line delivers the program's bytes to the panel at that pace, and the panel's bytes back as
// they come (tavik-panel --line-rate paces its own). The program opens `ProgramEnd()` as its port.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "programs/panel/pseudo_terminal.h"

namespace tavik::bench {

class PacedLine {
 public:
  explicit PacedLine(const std::string& panelTerminal);
  ~PacedLine();
  PacedLine(const PacedLine&) = delete;
  PacedLine& operator=(const PacedLine&) = delete;

  bool ok() const { return ok_; }
  const std::string& ProgramEnd() const { return program_.slavePath(); }

 private:
  void ToPanel();
  void ToProgram();

  // The program's terminal: the master is our side; the hold on its slave side keeps the
  // terminal up while the program has its port closed.
  panel::RawPseudoTerminal program_;
  int panel_ = -1;  // the panel's terminal, opened as a program would
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread toPanel_, toProgram_;
};

}  // namespace tavik::bench
