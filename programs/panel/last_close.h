// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's terminal forgets its exclusive-use flag at its last close by another program, as a
// device does.
#pragma once

#include <sys/types.h>

#include <string>

namespace tavik::panel {

// A device forgets its exclusive-use flag (TIOCEXCL) when the last program that opened it has
// gone, whatever ended that program. A pseudo-terminal whose other side is held open keeps the
// flag, and a program killed during an exchange would leave the port refused to every later
// one. So the panel watches the terminal's closes (inotify, which may merge notes that come
// together, so it is told when, not how many) and, once no other program has it open, clears the
// flag, as the device would. Opens are watched too, so that one made during the look is not
// missed.
class LastClose {
 public:
  // After the panel's own open of the terminal, through `hold`.
  void Watch(const std::string& terminal, int hold);
  ~LastClose();
  int Descriptor() const { return fd_; }

  // Takes the notes that have come; clears the flag once nobody else has the terminal open.
  void Take();

 private:
  // Reads the notes that have come; whether one of them was an open.
  bool Drain();

  int fd_ = -1;
  int hold_ = -1;
  dev_t device_ = 0;
};

}  // namespace tavik::panel
