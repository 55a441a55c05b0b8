// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/stop_signals/stop_aware_output.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "programs/stop_signals/stop_signals.h"

namespace tavik {

int WriteUnlessStopped(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const bool stopping = StopSignals::Received() != 0;
    const int wake = StopSignals::WakeDescriptor();
    pollfd ready[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
    // Before a stop signal, wait for room or for the signal (which also ends the poll with
    // EINTR); after it, only look.
    const int seen = ::poll(ready, !stopping && wake >= 0 ? 2 : 1, stopping ? 0 : -1);
    if (seen < 0 && errno != EINTR)
      return errno;
    if (seen <= 0 || !(ready[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL))) {
      if (stopping)
        return EINTR;  // no room now, and nothing waits for it any more
      continue;        // the signal came: look again
    }
    // No more than a pipe takes at once: once poll has seen room, this write never blocks.
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const ssize_t written = ::write(fd, bytes.data(), chunk);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN)
        continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

StopAwareStream::Buffer::int_type StopAwareStream::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof()))
    return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize StopAwareStream::Buffer::xsputn(const char* data, std::streamsize size) {
  const int error = WriteUnlessStopped(fd_, {data, static_cast<std::size_t>(size)});
  if (error == 0)
    return size;
  errno = error;  // for whoever reports the failure
  return 0;
}

StopAwareStream::StopAwareStream(std::ostream& stream, int fd)
    : stream_(stream), own_(stream.rdbuf()), buffer_(fd) {
  stream_.flush();
  stream_.rdbuf(&buffer_);
}

StopAwareStream::~StopAwareStream() {
  stream_.rdbuf(own_);
}

}  // namespace tavik
