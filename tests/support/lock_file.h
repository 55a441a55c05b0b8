// SPDX-License-Identifier: GPL-3.0-or-later
// Where a port's lock file stands: /dev/pts/3 locks as /var/lock/LCK..pts_3.
#pragma once

#include <algorithm>
#include <string>

namespace tavik::testing {

inline std::string LockFileOf(const std::string& device) {
  std::string name = device.starts_with("/dev/") ? device.substr(5) : device;
  std::replace(name.begin(), name.end(), '/', '_');
  return "/var/lock/LCK.." + name;
}

}  // namespace tavik::testing
