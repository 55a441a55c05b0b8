// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a port, where the system tells: the program's name and its process id, for the
// message that says the port is taken.
#pragma once

#include <string>

namespace tavik {

// "minicom (процесс 1234)", or "процесс 1234" when the program's name cannot be read.
std::string ProcessHolder(long pid);

// The process other than this one that holds the device's lock, or else the first other process
// with the device open, found through /proc (whose descriptors are readable for one's own
// processes, or for every process to root); empty when none is seen.
std::string DeviceHolder(const std::string& path);

}  // namespace tavik
