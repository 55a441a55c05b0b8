// SPDX-License-Identifier: GPL-3.0-or-later
// The misbehaving panel of the fault options: the answer silent, cut short, after line noise or
// late, and a panel that talks without end.
#pragma once

#include <chrono>
#include <cstdint>

#include "programs/panel/panel_model.h"
#include "programs/panel/panel_options.h"
#include "programs/panel/panel_trace.h"

namespace tavik::panel {

// A panel that never stops talking: line noise without end, at the line's pace or as fast as
// the terminal takes it. The terminal is non-blocking from then on, so a full queue costs
// nothing but the bytes it refuses, as on a line nobody listens to.
struct Chatter {
  bool on = false;
  std::chrono::steady_clock::time_point since;
  std::uint64_t sent = 0;

  void Start(int fd);
  void TalkOn(int fd, bool lineRate);
};

// Sends the model's answer to a frame as the options would have it, and says on standard output
// what went.
void Answer(int fd, const Reaction& reaction, const PanelOptions& options, Chatter& chatter,
            PanelTrace& trace);

}  // namespace tavik::panel
