// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/layout_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

#include "files/layout_file.h"

namespace tavik::cli {

namespace {

// Enough to tell that a file is over the limit without reading more of it.
constexpr std::size_t kMostRead = kMaxLayoutFileBytes + 1;

LayoutText Failed(int exitCode) {
  return LayoutText{std::nullopt, exitCode};
}

LayoutText CannotRead(const std::string& name, const char* why, Context& context) {
  context.err << name << ": cannot read: " << why << '\n';
  return Failed(kExitBadInput);
}

// Reads `fd` to its end or to kMostRead bytes. A signal that ends a wait for input ends the read.
LayoutText ReadDescriptor(int fd, const std::string& name, Context& context) {
  std::string text;
  char chunk[16384];
  while (text.size() < kMostRead) {
    const std::size_t want = std::min(sizeof chunk, kMostRead - text.size());
    const ssize_t got = ::read(fd, chunk, want);
    if (context.clock.Cancelled())
      return Failed(kExitInterrupted);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return CannotRead(name, std::strerror(errno), context);
    if (got == 0)
      break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return LayoutText{std::move(text), kExitOk};
}

}  // namespace

LayoutText ReadLayoutText(const std::string& path, Context& context) {
  if (path == "-") {
    if (context.inDescriptor >= 0)
      return ReadDescriptor(context.inDescriptor, "<stdin>", context);
    std::string text(kMostRead, '\0');
    context.in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(context.in.gcount()));
    return LayoutText{std::move(text), kExitOk};
  }
  // O_NOCTTY: a terminal named as the file must not become the tool's controlling terminal. A
  // FIFO without a writer blocks the open until one comes, or until a signal.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !context.clock.Cancelled());
  if (context.clock.Cancelled()) {
    if (fd >= 0)
      ::close(fd);
    return Failed(kExitInterrupted);
  }
  if (fd < 0)
    return CannotRead(path, std::strerror(errno), context);
  struct stat info {};
  LayoutText result;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    result = CannotRead(path, "a directory", context);
  else
    result = ReadDescriptor(fd, path, context);
  ::close(fd);
  return result;
}

}  // namespace tavik::cli
