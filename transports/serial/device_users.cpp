// SPDX-License-Identifier: GPL-3.0-or-later
// The look through the descriptors in /proc for another process with a device open.
#include "transports/serial/device_users.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tavik {

namespace {

namespace fs = std::filesystem;

// Whether a descriptor, by its link in /proc, is on the character device. The device number, not
// the path: a port is often named through a link. What the system already knows of the file is
// enough, so that a descriptor on a mount that no longer answers does not hold the look up.
bool IsOnDevice(const fs::path& descriptor, dev_t device) {
  struct statx info {};
  return ::statx(AT_FDCWD, descriptor.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE, &info) == 0 &&
         S_ISCHR(info.stx_mode) && ::makedev(info.stx_rdev_major, info.stx_rdev_minor) == device;
}

}  // namespace

pid_t OtherProcessWithDeviceOpen(dev_t device) {
  const std::string self = std::to_string(::getpid());
  std::error_code error;
  // Stepped with error codes, where a range-for would throw: a process that ends during the look
  // takes its descriptors with it.
  for (fs::directory_iterator process("/proc", error), end; !error && process != end;
       process.increment(error)) {
    const std::string pid = process->path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::error_code unreadable;  // another user's process, or one that has just ended
    for (fs::directory_iterator fd(process->path() / "fd", unreadable); !unreadable && fd != end;
         fd.increment(unreadable)) {
      if (IsOnDevice(fd->path(), device))
        return static_cast<pid_t>(std::stol(pid));
    }
  }
  return 0;
}

}  // namespace tavik
