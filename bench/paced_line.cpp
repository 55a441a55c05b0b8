// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/paced_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "bench/line_time.h"

namespace tavik::bench {

namespace {

using Clock = std::chrono::steady_clock;

bool MakeRaw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0)
    return false;
  ::cfmakeraw(&tio);
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Waits up to 50 ms for input, so that the threads notice the end of the line.
bool Readable(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  return ::poll(&pfd, 1, 50) > 0 && (pfd.revents & POLLIN);
}

}  // namespace

PacedLine::PacedLine(const std::string& panelTerminal) {
  if (!program_.ok())
    return;
  panel_ = ::open(panelTerminal.c_str(), O_RDWR | O_NOCTTY);
  if (panel_ < 0 || !MakeRaw(panel_))
    return;
  ok_ = true;
  toPanel_ = std::thread([this] { ToPanel(); });
  toProgram_ = std::thread([this] { ToProgram(); });
}

PacedLine::~PacedLine() {
  stop_ = true;
  if (toPanel_.joinable())
    toPanel_.join();
  if (toProgram_.joinable())
    toProgram_.join();
  if (panel_ >= 0)
    ::close(panel_);
}

void PacedLine::ToPanel() {
  const auto perCharacter = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(LineMs(1)));
  auto lineFreeAt = Clock::now();  // when the character now on the line has gone out
  while (!stop_) {
    if (!Readable(program_.master()))
      continue;
    std::uint8_t chunk[256];
    const ssize_t n = ::read(program_.master(), chunk, sizeof chunk);
    // Characters follow each other without a gap; the schedule runs on from the line's own
    // time, so that a late wake-up delays one character and not all those after it.
    lineFreeAt = std::max(lineFreeAt, Clock::now());
    for (ssize_t i = 0; i < n; ++i) {
      lineFreeAt += perCharacter;  // a character reaches the panel when its last bit is in
      std::this_thread::sleep_until(lineFreeAt);
      if (::write(panel_, &chunk[i], 1) != 1)
        return;
    }
  }
}

void PacedLine::ToProgram() {
  while (!stop_) {
    if (!Readable(panel_))
      continue;
    std::uint8_t chunk[256];
    const ssize_t n = ::read(panel_, chunk, sizeof chunk);
    if (n > 0 && ::write(program_.master(), chunk, static_cast<std::size_t>(n)) != n)
      return;
  }
}

}  // namespace tavik::bench
