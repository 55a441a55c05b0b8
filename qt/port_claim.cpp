// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/port_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace tavik {

namespace {

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

bool LockFileNameFits(const std::string& path) {
  // "/dev/ttyUSB0" locks as "LCK..ttyUSB0"; any other path with its slashes made underscores.
  constexpr std::string_view kDevices = "/dev/";
  constexpr std::size_t kPrefix = std::string_view("LCK..").size();
  const std::size_t named =
      path.starts_with(kDevices) ? path.size() - kDevices.size() : path.size();
  return kPrefix + named <= NAME_MAX;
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
  return std::unique_ptr<PortClaim>(new PortClaim(fd, found));
}

PortClaim::~PortClaim() {
  ::tcsetattr(fd_, TCSANOW, &found_);
  ::close(fd_);  // releases the lock
}

}  // namespace tavik
