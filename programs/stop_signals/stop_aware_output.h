// SPDX-License-Identifier: GPL-3.0-or-later
// Output that a stop signal never waits on. A reader that stops reading (a FIFO nobody drains, a
// pipe to a stalled program) holds a blocking write, and the port with it, for as long as it
// stalls. Until a stop signal comes, these writes wait for their reader as any write does; once it
// has come, what cannot be written at once is dropped, so that the program closes the port and
// ends by the signal whatever its output does.
#pragma once

#include <ostream>
#include <streambuf>
#include <string_view>

namespace tavik {

// Writes all of `bytes` to `fd`: 0, or the errno of the failure (EINTR: a stop signal came and
// the rest could not be written at once, so it was dropped).
int WriteUnlessStopped(int fd, std::string_view bytes);

// While it lives, what is written to `stream` goes to `fd` through WriteUnlessStopped,
// unbuffered; then the stream has its own buffer back.
class StopAwareStream {
 public:
  StopAwareStream(std::ostream& stream, int fd);
  ~StopAwareStream();
  StopAwareStream(const StopAwareStream&) = delete;
  StopAwareStream& operator=(const StopAwareStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd) : fd_(fd) {}

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

   private:
    int fd_;
  };
  std::ostream& stream_;
  std::streambuf* own_;
  Buffer buffer_;
};

}  // namespace tavik
