// SPDX-License-Identifier: GPL-3.0-or-later
// The watch on the terminal's opens and closes, and the clearing of its exclusive-use flag.
#include "programs/panel/last_close.h"

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "transports/serial/device_users.h"

namespace tavik::panel {

void LastClose::Watch(const std::string& terminal, int hold) {
  struct stat info {};
  if (::fstat(hold, &info) != 0)
    return;
  device_ = info.st_rdev;
  hold_ = hold;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0 && ::inotify_add_watch(fd_, terminal.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    ::close(fd_);
    fd_ = -1;  // without it the flag stays as a held pseudo-terminal keeps it
  }
}

LastClose::~LastClose() {
  if (fd_ >= 0)
    ::close(fd_);
}

void LastClose::Take() {
  Drain();
  int exclusive = 0;
  if (::ioctl(hold_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0 ||
      OtherProcessWithDeviceOpen(device_) != 0)
    return;
  // A program that opened the terminal while /proc was looked through may have been missed: its
  // note says so, and its flag stays (its own close brings another look).
  if (!Drain())
    ::ioctl(hold_, TIOCNXCL);
}

bool LastClose::Drain() {
  alignas(inotify_event) char events[4096];
  bool opened = false;
  ssize_t n = 0;
  while ((n = ::read(fd_, events, sizeof events)) > 0) {
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      opened = opened || (event->mask & (IN_OPEN | IN_Q_OVERFLOW)) != 0;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return opened;
}

}  // namespace tavik::panel
