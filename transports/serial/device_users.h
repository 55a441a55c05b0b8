// SPDX-License-Identifier: GPL-3.0-or-later
// Which other process has a device open, found through /proc: for naming the program that holds
// a port, and for the virtual panel's last close of its terminal.
#pragma once

#include <sys/types.h>

namespace tavik {

// The first process other than this one with a descriptor on the character device `device`, or 0
// when none is seen. Only the processes whose descriptors this user may read are looked through:
// one's own, or every one to root.
pid_t OtherProcessWithDeviceOpen(dev_t device);

}  // namespace tavik
