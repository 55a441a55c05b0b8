// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/panel/pseudo_terminal.h"

#include <limits.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace tavik::panel {

RawPseudoTerminal::RawPseudoTerminal() {
  // openpty opens the slave side with O_NOCTTY; the master side never becomes a controlling
  // terminal.
  if (::openpty(&master_, &slaveHold_, nullptr, nullptr, nullptr) != 0) {
    master_ = -1;
    slaveHold_ = -1;
    return;
  }
  char name[PATH_MAX];
  if (::ptsname_r(master_, name, sizeof name) != 0)
    return;
  slavePath_ = name;
  termios tio{};
  if (::tcgetattr(slaveHold_, &tio) != 0)
    return;
  ::cfmakeraw(&tio);
  ok_ = ::tcsetattr(slaveHold_, TCSANOW, &tio) == 0;
}

RawPseudoTerminal::~RawPseudoTerminal() {
  ReleaseSlave();
  CloseMaster();
}

void RawPseudoTerminal::CloseMaster() {
  if (master_ >= 0)
    ::close(master_);
  master_ = -1;
}

void RawPseudoTerminal::ReleaseSlave() {
  if (slaveHold_ >= 0)
    ::close(slaveHold_);
  slaveHold_ = -1;
}

}  // namespace tavik::panel
