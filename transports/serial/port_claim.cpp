// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/port_claim.h"

#include "transports/serial/port_holder.h"
#include "transports/serial/serial_words.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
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

enum class LockFileState { kFree, kHeld, kNotALockFile };

// Nothing longer is a lock file: UUCP's is a PID in ASCII, padded to eleven bytes.
constexpr off_t kLongestLockFile = 128;

// The PID a lock file names: in ASCII on its first line (UUCP's form, padded with spaces; Qt's
// lock files go on with the program's and the host's names), or as the four bytes of a binary int
// (the older form). 0 when the text is neither.
long LockFilePid(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  long pid = 0;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 10; ++at, ++digits)
    pid = pid * 10 + (text[at] - '0');
  const std::size_t lineEnd = text.find('\n', at);
  if (digits > 0 && text.find_first_not_of(' ', at) == std::min(lineEnd, text.size()))
    return pid;
  if (text.size() == sizeof(std::int32_t)) {
    std::int32_t binary = 0;
    std::memcpy(&binary, text.data(), sizeof binary);
    return binary;
  }
  return 0;
}

// A port's lock file in /var/lock, which any local user may write to. It is opened without
// following a link and without waiting (a FIFO there would block the open for good, a link to
// /dev/zero would never end), taken only as a small regular file, and read no further than that.
// A lock file of a live process other than this one holds the port: programs such as minicom
// announce their use of a port with it alone, and Qt Serial Port would take it for stale and
// remove it.
LockFileState ReadLockFile(const std::string& lockPath, std::string& why, long& holder) {
  const int fd =
      ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) {
      why = LockFileFaultWords(LockFileFault::kLink);
      return LockFileState::kNotALockFile;
    }
    return LockFileState::kFree;  // none, or not ours to read (as before it was there)
  }
  struct stat info {};
  std::string text(static_cast<std::size_t>(kLongestLockFile), '\0');
  ssize_t got = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLongestLockFile)
    got = ::read(fd, text.data(), text.size());
  CloseKeepingErrno(fd);
  if (!S_ISREG(info.st_mode)) {
    why = LockFileFaultWords(LockFileFault::kNotRegular);
    return LockFileState::kNotALockFile;
  }
  if (info.st_size > kLongestLockFile || got < 0) {
    why =
        LockFileFaultWords(got < 0 && info.st_size <= kLongestLockFile ? LockFileFault::kUnreadable
                                                                       : LockFileFault::kTooLarge);
    return LockFileState::kNotALockFile;
  }
  text.resize(static_cast<std::size_t>(got));
  const long pid = LockFilePid(text);
  if (pid <= 0) {
    why = LockFileFaultWords(text.empty() ? LockFileFault::kEmpty : LockFileFault::kNamesNoProcess);
    return LockFileState::kNotALockFile;
  }
  if (pid == ::getpid())
    return LockFileState::kFree;
  const bool alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  holder = pid;
  return alive ? LockFileState::kHeld : LockFileState::kFree;  // a dead one's is stale
}

// Checks the lock files of a port, under the name given and under the device's own name (a link
// in /dev/serial/by-id, say): nullopt when the port is free of them.
std::optional<OpenFailure> LockFilesFailure(const std::string& path) {
  std::error_code ignored;
  const std::string device = std::filesystem::canonical(path, ignored).string();
  for (const std::string& name : {path, device}) {
    if (name.empty())
      continue;
    const std::string lockPath = "/var/lock/" + LockFileName(name);
    std::string why;
    long holder = 0;
    switch (ReadLockFile(lockPath, why, holder)) {
      case LockFileState::kFree:
        break;
      case LockFileState::kHeld:
        return SerialFailure(SerialCause::kHeld, {}, ProcessHolder(holder));
      case LockFileState::kNotALockFile:
        return SerialFailure(SerialCause::kBadLockFile, lockPath + " " + why);
    }
  }
  return std::nullopt;
}

}  // namespace

OpenFailure HeldBySomeone(OpenFailure failure, const std::string& path) {
  if (failure.cause != OpenCause::kBusy)
    return failure;
  return SerialFailure(SerialCause::kHeld, {}, DeviceHolder(path));
}

OpenFailure RefusedExclusiveUse(const std::string& path) {
  const std::string holder = DeviceHolder(path);
  return holder.empty() ? SerialFailure(SerialCause::kExclusiveUseRefused)
                        : SerialFailure(SerialCause::kHeld, {}, holder);
}

bool LockFileNameFits(const std::string& path) {
  return LockFileName(path).size() <= NAME_MAX;
}

OpenFailure FailureOfErrno(int error) {
  const std::string words = std::strerror(error);
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return SerialFailure(SerialCause::kNoPermission, words);
    case EBUSY:
    case EWOULDBLOCK:
      return SerialFailure(SerialCause::kHeld, words);
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return SerialFailure(SerialCause::kNotPresent, words);
    case EISDIR:
    case ENOTTY:
      return SerialFailure(SerialCause::kNotSerial, words);
    case ENAMETOOLONG:
      return SerialFailure(SerialCause::kNameTooLong, words);
    default:
      return SerialFailure(SerialCause::kOther, words);
  }
}

std::unique_ptr<PortClaim> PortClaim::Take(const std::string& path, OpenFailure& failure) {
  // Opening a terminal without O_NONBLOCK could wait for carrier; opening changes no setting.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A terminal refuses an unprivileged open with EBUSY while its exclusive-use flag is set.
    failure =
        errno == EBUSY ? RefusedExclusiveUse(path) : HeldBySomeone(FailureOfErrno(errno), path);
    return nullptr;
  }
  termios found{};
  if (::tcgetattr(fd, &found) != 0) {
    failure = FailureOfErrno(errno == EINVAL ? ENOTTY : errno);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    failure = HeldBySomeone(FailureOfErrno(errno), path);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  // A program that took the port with TIOCEXCL alone: an unprivileged open failed above with
  // EBUSY; root's open got through, so ask the flag itself.
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
    failure = RefusedExclusiveUse(path);
    CloseKeepingErrno(fd);
    return nullptr;
  }
  if (const auto locked = LockFilesFailure(path)) {
    failure = *locked;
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
