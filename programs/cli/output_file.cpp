// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/replaced_file.h"
#include "programs/command_line/command_line.h"

namespace tavik::cli {

namespace {

void CannotWrite(const std::string& path, const std::string& why, std::ostream& err) {
  err << path << ": cannot write: " << why << '\n';
}

// One write may take only part of the text, so the loop goes on from what was taken: 100 bytes of
// which 60 went leave 40 from offset 60.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero counts as a failure too, or a descriptor that takes nothing would keep the loop going
    // forever.
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once; it belongs to
// the whole process, and a file another thread creates in between would miss it.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::optional<OutputFile> OutputFile::Prepare(const std::string& path, std::ostream& err) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string target = path;
  struct stat info {};
  const bool replacing = ::stat(path.c_str(), &info) == 0;
  if (replacing) {
    if (!S_ISREG(info.st_mode)) {
      CannotWrite(path,
                  S_ISDIR(info.st_mode) ? "a directory"
                                        : "not a regular file (a layout goes to a file or to "
                                          "standard output)",
                  err);
      return std::nullopt;
    }
    // A link keeps pointing where it did; the file it names is what is replaced.
    target = fs::canonical(path, error).string();
    if (error) {
      CannotWrite(path, error.message(), err);
      return std::nullopt;
    }
    // Rename asks for write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced.
    if (::access(target.c_str(), W_OK) != 0) {
      CannotWrite(path, std::strerror(errno), err);
      return std::nullopt;
    }
  } else if (errno != ENOENT) {
    CannotWrite(path, std::strerror(errno), err);
    return std::nullopt;
  } else if (fs::is_symlink(fs::symlink_status(path, error))) {
    CannotWrite(path, "a symbolic link to nothing", err);
    return std::nullopt;
  }

  const fs::path where(target);
  const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
  // The temporary file shares the target's folder because rename cannot cross file systems;
  // mkstemp then writes the name it chose into this string.
  std::string temporary = (folder / ReplacementName(where.filename().string())).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    CannotWrite(path, std::strerror(errno), err);
    return std::nullopt;
  }
  if (replacing)
    TakeOwnerAndMode(fd, info);
  else
    ::fchmod(fd, 0666 & ~CurrentUmask());  // mkstemp makes it 0600
  return OutputFile(path, std::move(target), std::move(temporary), fd);
}

OutputFile::OutputFile(std::string path, std::string target, std::string temporary, int fd)
    : path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(fd) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(other.fd_) {
  // The moved-from object gives up both the descriptor and the name, or its destructor would close
  // and delete what the new owner still needs.
  other.fd_ = -1;
  other.temporary_.clear();
}

OutputFile::~OutputFile() {
  if (fd_ >= 0)
    ::close(fd_);
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
}

// Works once per object, since the descriptor is closed here whether or not the write succeeded.
bool OutputFile::Commit(const std::string& text, std::ostream& err) {
  int why = 0;
  if (!WriteAll(fd_, text) || ::fsync(fd_) != 0)
    why = errno != 0 ? errno : EIO;
  // A close can report a late write error, so it counts as well, but an earlier error is kept as
  // the cause.
  if (::close(fd_) != 0 && why == 0)
    why = errno;
  // Cleared even after a failed close, so the destructor can't close a number that may since
  // belong to another file.
  fd_ = -1;
  if (why != 0) {
    CannotWrite(path_, std::strerror(why), err);
    return false;  // the destructor removes the temporary file; the target is as it was
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    CannotWrite(path_, std::strerror(errno), err);
    return false;
  }
  // The file now bears the target's name; an empty name here tells the destructor there is nothing
  // to remove.
  temporary_.clear();
  return true;
}

bool FlushChecked(std::ostream& out, const std::string& name, std::ostream& err) {
  // Zeroed so that an error left by some earlier call isn't given as the reason; if it is still 0
  // after the flush, the general wording is used.
  errno = 0;
  out.flush();
  if (out)
    return true;
  const int why = FirstWriteError(out) != 0 ? FirstWriteError(out) : errno;
  err << name << ": cannot write: " << (why != 0 ? std::strerror(why) : "the output failed")
      << '\n';
  return false;
}

}  // namespace tavik::cli
