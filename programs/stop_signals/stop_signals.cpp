// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/stop_signals/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <limits>
#include <thread>

namespace tavik {

namespace {

volatile std::sig_atomic_t g_received = 0;
int g_wakePipe[2] = {-1, -1};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How many StopHeld live on this thread.
thread_local int t_stopsHeld = 0;

extern "C" void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (g_received == 0)
    g_received = signal;
  // One byte is enough to wake every later poll; a full pipe already wakes them.
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wakePipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

void StopSignals::Install() {
  if (g_wakePipe[0] < 0 && ::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    g_wakePipe[0] = g_wakePipe[1] = -1;  // without it, pauses still end at EINTR
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals)
    sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART
  for (int signal : kStopSignals)
    ::sigaction(signal, &action, nullptr);
}

int StopSignals::Received() {
  return g_received;
}

int StopSignals::WakeDescriptor() {
  return g_wakePipe[0];
}

bool StopSignals::SleepFor(std::chrono::milliseconds wait) {
  using SteadyClock = std::chrono::steady_clock;
  const auto until = SteadyClock::now() + wait;
  while (g_received == 0) {
    const auto left = until - SteadyClock::now();
    if (left <= SteadyClock::duration::zero())
      return true;
    // Rounded up: a pause cut to whole milliseconds by truncation would end early, and a caller
    // waiting for the next millisecond tick would then spin through polls of 0 ms.
    const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd wake{g_wakePipe[0], POLLIN, 0};
    // A signal ends the poll with EINTR, or makes the pipe readable if it came just before.
    ::poll(&wake, g_wakePipe[0] >= 0 ? 1 : 0,
           static_cast<int>(std::min<std::int64_t>(leftMs, std::numeric_limits<int>::max())));
  }
  return false;
}

void StopSignals::EndByReceivedSignal() {
  const int signal = g_received;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

std::uint32_t SignalClock::Ticks() {
  return MonotonicTicks();
}

void SignalClock::Sleep(std::uint32_t ms) {
  if (t_stopsHeld > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // resumed across a signal
  else
    StopSignals::SleepFor(std::chrono::milliseconds(ms));
}

bool SignalClock::Cancelled() {
  return t_stopsHeld == 0 && StopSignals::Received() != 0;
}

StopHeld::StopHeld() {
  ++t_stopsHeld;
}

StopHeld::~StopHeld() {
  --t_stopsHeld;
}

}  // namespace tavik
