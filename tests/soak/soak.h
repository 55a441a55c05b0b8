// SPDX-License-Identifier: GPL-3.0-or-later
// The soak: many layouts written to a panel through the window and read back, each compared
// with what was written. The dialog runs on the in-memory window, on the program's own port
// code; the panel is a running tavik-panel on a pseudo-terminal, or any port given.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tavik::soak {

struct SoakOptions {
  int rounds = 1000;
  std::uint64_t seed = 0;
  std::string port;                       // empty: start tavik-panel and use its terminal
  std::string panelProgram;               // the tavik-panel to start
  std::vector<std::string> panelOptions;  // passed to it
  // The pause between the two write frames, in ms; the program's own is 200. Sleeps of the
  // reception's polls are never touched.
  unsigned pauseMs = 200;
};

struct SoakReport {
  int rounds = 0;        // round trips made
  int mismatches = 0;    // round trips whose read did not give back what was written
  bool started = false;  // false: the panel or the port could not be had; nothing ran
};

// Runs the round trips, printing the seed first, each mismatch as it is found and a last line
// with the counts.
SoakReport RunSoak(const SoakOptions& options, std::ostream& out);

}  // namespace tavik::soak
