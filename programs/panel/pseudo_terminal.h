// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh pseudo-terminal in raw mode (no echo, no line editing, every byte through as it came),
// as the virtual panel, the tests and the benchmarks stand a serial port up: a program opens the
// slave side by its path as its port, and the master side plays the device.
#pragma once

#include <string>

namespace tavik::panel {

class RawPseudoTerminal {
 public:
  // Opens both sides; ok() tells whether the terminal is there, raw.
  RawPseudoTerminal();
  ~RawPseudoTerminal();
  RawPseudoTerminal(const RawPseudoTerminal&) = delete;
  RawPseudoTerminal& operator=(const RawPseudoTerminal&) = delete;

  bool ok() const { return ok_; }
  int master() const { return master_; }
  // A hold on the slave side, opened without becoming a controlling terminal: while it is held,
  // the master sees no hang-up when the program closes its port between exchanges.
  int slaveHold() const { return slaveHold_; }
  const std::string& slavePath() const { return slavePath_; }

  void CloseMaster();  // the device goes away
  // Lets go of the hold: from then on the master sees a hang-up whenever no program has the
  // slave side open.
  void ReleaseSlave();

 private:
  int master_ = -1;
  int slaveHold_ = -1;
  std::string slavePath_;
  bool ok_ = false;
};

}  // namespace tavik::panel
