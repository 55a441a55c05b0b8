// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/port_holder.h"

#include "transports/serial/device_users.h"
#include "transports/serial/serial_words.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tavik {

std::string ProcessHolder(long pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  // The name is the program's own choice: only printable ASCII of it is shown.
  std::erase_if(name, [](char c) { return c < ' ' || c > '~'; });
  return HolderWords(name, pid);
}

namespace {

// The process other than this one whose flock(2) or fcntl(2) lock is on the device, from
// /proc/locks (lines such as "1: FLOCK  ADVISORY  WRITE 1234 00:05:3 0 EOF", the device as
// hexadecimal major:minor and the inode); 0 when none is. Our own lock is passed over: the claim
// holds it while it asks the exclusive-use flag, and the one asking is never the holder.
long LockHolderPid(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return 0;
  char node[64];
  std::snprintf(node, sizeof node, "%02x:%02x:%llu", ::major(info.st_dev), ::minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, where;
    long pid = 0;
    if (fields >> id >> kind) {
      if (kind == "->")  // a waiter, not the holder
        continue;
      if (fields >> mode >> access >> pid >> where && where == node && pid > 0 && pid != ::getpid())
        return pid;
    }
  }
  return 0;
}

}  // namespace

std::string DeviceHolder(const std::string& path) {
  if (const long pid = LockHolderPid(path))
    return ProcessHolder(pid);
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))
    return {};
  if (const pid_t pid = OtherProcessWithDeviceOpen(device.st_rdev))
    return ProcessHolder(pid);
  return {};
}

}  // namespace tavik
