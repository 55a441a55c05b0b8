// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/port_claim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tavik {

namespace {

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

// The lock file's name: "/dev/ttyUSB0" locks as "LCK..ttyUSB0"; any other path with its
// slashes made underscores.
std::string LockFileName(const std::string& path) {
  constexpr std::string_view kDevices = "/dev/";
  std::string named = path.starts_with(kDevices) ? path.substr(kDevices.size()) : path;
  std::replace(named.begin(), named.end(), '/', '_');
  return "LCK.." + named;
}

// A UUCP lock file (the PID in ASCII) of a live process other than this one: programs such as
// minicom announce their use of a port with it alone. Qt Serial Port would take such a file for
// stale and remove it.
bool LockFileHeld(const std::string& path) {
  std::ifstream file("/var/lock/" + LockFileName(path));
  long pid = 0;
  if (!(file >> pid) || pid <= 0 || pid == ::getpid())
    return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool LockFileNameFits(const std::string& path) {
  return LockFileName(path).size() <= NAME_MAX;
}

OpenFailure FailureOfErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return {OpenCause::kNoPermission, std::strerror(error)};
    case EBUSY:
    case EWOULDBLOCK:
      return {OpenCause::kHeld, std::strerror(error)};
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return {OpenCause::kNotPresent, std::strerror(error)};
    case EISDIR:
    case ENOTTY:
      return {OpenCause::kNotSerial, std::strerror(error)};
    case ENAMETOOLONG:
      return {OpenCause::kNameTooLong, std::strerror(error)};
    default:
      return {OpenCause::kOther, std::strerror(error)};
  }
}

std::unique_ptr<PortClaim> PortClaim::Take(const std::string& path, OpenFailure& failure) {
  // Opening a terminal without O_NONBLOCK could wait for carrier; opening changes no setting.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = FailureOfErrno(errno);
    return nullptr;
  }
  termios found{};
  if (::tcgetattr(fd, &found) != 0) {
    failure = FailureOfErrno(errno == EINVAL ? ENOTTY : errno);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    failure = FailureOfErrno(errno);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  // A program that took the port with TIOCEXCL alone: an unprivileged open failed above with
  // EBUSY; root's open got through, so ask the flag itself.
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
    failure = FailureOfErrno(EBUSY);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  // Under the name given and under the device's own name (a link in /dev/serial/by-id, say).
  std::error_code ignored;
  const std::string device = std::filesystem::canonical(path, ignored).string();
  if (LockFileHeld(path) || (!device.empty() && LockFileHeld(device))) {
    failure = FailureOfErrno(EBUSY);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  return std::unique_ptr<PortClaim>(new PortClaim(fd, found));
}

PortClaim::~PortClaim() {
  ::tcsetattr(fd_, TCSANOW, &found_);
  ::close(fd_);  // releases the lock
}

}  // namespace tavik
