// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-panel: a display panel on a pseudo-terminal. It answers the program's frames as a panel
// would and shows in the terminal what the panel's face would show.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "layout/screen_cycle.h"
#include "programs/panel/frame_reader.h"
#include "programs/panel/panel_display.h"
#include "programs/panel/panel_model.h"
#include "programs/panel/panel_options.h"
#include "programs/panel/pseudo_terminal.h"
#include "programs/stop_signals/stop_signals.h"
#include "protocol/exchange_log.h"
#include "protocol/frame.h"
#include "protocol/frame_description.h"
#include "text/byte_count.h"

namespace {

using namespace tavik;
using namespace tavik::panel;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kFrameGap = milliseconds(20);        // silence that ends a frame
constexpr auto kTestShownFor = milliseconds(1500);  // the test counter stays up this long
constexpr double kSecondsPerByte = 11.0 / 19200.0;  // start, 8 data, parity, stop at 19200 baud
// What a receiver makes of a disturbed line: a loose connector or a driver switching on reads
// as bytes with every bit set.
constexpr std::uint8_t kNoiseByte = 0xFF;
// Talked at once when the line's pace is not kept: more than the 1024 bytes a reply wait lets
// wait, so that one chunk on a queue the program has just emptied is already talk without end.
constexpr std::size_t kChatterChunk = 1536;

bool Stopped() {
  return StopSignals::Received() != 0;
}

// Whether a process other than this one has the device open: a look through the descriptors in
// /proc, those of the processes this user may look into.
bool OthersHaveOpen(dev_t device) {
  namespace fs = std::filesystem;
  std::error_code error;
  const std::string self = std::to_string(::getpid());
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::error_code unreadable;  // another user's process, or one that has just ended
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
      struct stat info {};
      if (::stat(fd.path().c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device)
        return true;
    }
  }
  return false;
}

// A device forgets its exclusive-use flag (TIOCEXCL) when the last program that opened it has
// gone, whatever ended that program. A pseudo-terminal whose other side is held open keeps the
// flag, and a program killed during an exchange would leave the port refused to every later
// one. So the panel watches the terminal's closes (inotify, which may merge notes that come
// together, so it is told when, not how many) and, once no other program has it open, clears the
// flag, as the device would. Opens are watched too, so that one made during the look is not
// missed.
class LastClose {
 public:
  // After the panel's own open of the terminal, through `hold`.
  void Watch(const std::string& terminal, int hold) {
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
  ~LastClose() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Descriptor() const { return fd_; }

  // Takes the notes that have come; clears the flag once nobody else has the terminal open.
  void Take() {
    Drain();
    int exclusive = 0;
    if (::ioctl(hold_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0 || OthersHaveOpen(device_))
      return;
    // A program that opened the terminal while /proc was looked through may have been missed: its
    // note says so, and its flag stays (its own close brings another look).
    if (!Drain())
      ::ioctl(hold_, TIOCNXCL);
  }

 private:
  // Reads the notes that have come; whether one of them was an open.
  bool Drain() {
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

  int fd_ = -1;
  int hold_ = -1;
  dev_t device_ = 0;
};

// A symbolic link to the terminal that lives as long as the program.
class Link {
 public:
  bool Make(const std::string& path, const std::string& target) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
      std::filesystem::remove(path, error);  // left behind by an earlier run
    } else if (std::filesystem::exists(path, error)) {
      std::fprintf(stderr, "tavik-panel: %s exists and is not a link; not touching it\n",
                   path.c_str());
      return false;
    }
    std::filesystem::create_symlink(target, path, error);
    if (error) {
      std::fprintf(stderr, "tavik-panel: cannot link %s: %s\n", path.c_str(),
                   error.message().c_str());
      return false;
    }
    path_ = path;
    target_ = target;
    return true;
  }
  ~Link() {
    if (path_.empty())
      return;
    std::error_code error;
    // Only our own link goes; another run may have replaced it meanwhile.
    if (std::filesystem::read_symlink(path_, error) == target_)
      std::filesystem::remove(path_, error);
  }

 private:
  std::string path_, target_;
};

void Send(int fd, const Bytes& bytes, bool lineRate) {
  const auto start = Clock::now();
  std::size_t sent = 0;
  while (sent < bytes.size() && !Stopped()) {
    std::size_t chunk = bytes.size() - sent;
    if (lineRate) {
      chunk = 1;
      const auto due =
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(kSecondsPerByte * static_cast<double>(sent)));
      std::this_thread::sleep_until(due);
    }
    const ssize_t n = ::write(fd, bytes.data() + sent, chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      std::printf("   (answer lost: %s)\n", std::strerror(errno));
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

// A panel that never stops talking: line noise without end, at the line's pace or as fast as
// the terminal takes it. The terminal is non-blocking from then on, so a full queue costs
// nothing but the bytes it refuses, as on a line nobody listens to.
struct Chatter {
  bool on = false;
  Clock::time_point since;
  std::uint64_t sent = 0;

  void Start(int fd) {
    on = true;
    since = Clock::now();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::puts("   (chatter: talking without end from now on)");
  }
  void TalkOn(int fd, bool lineRate) {
    std::uint64_t due = kChatterChunk;
    if (lineRate) {
      const std::chrono::duration<double> elapsed = Clock::now() - since;
      due = static_cast<std::uint64_t>(elapsed.count() / kSecondsPerByte) - sent;
    }
    if (due == 0)
      return;
    const Bytes noise(static_cast<std::size_t>(std::min<std::uint64_t>(due, kChatterChunk)),
                      kNoiseByte);
    const ssize_t n = ::write(fd, noise.data(), noise.size());
    if (lineRate)
      sent += noise.size();  // the line carries them whether or not anyone takes them
    else if (n > 0)
      sent += static_cast<std::uint64_t>(n);
  }
};

// The panel's side of the exchange trace: what it received and what it sent, in the format of
// tavik-cli --trace, so that the two ends of a line can be set side by side.
class PanelTrace {
 public:
  explicit PanelTrace(bool on) {
    if (on)
      log_.onEntry = [](const TraceEntry& entry) {
        std::fprintf(stderr, "%s\n", FormatTraceEntry(entry).c_str());
      };
  }
  void Received(const Frame& frame) {
    const Bytes bytes = BuildFrame(frame.function, frame.payload);  // as it crossed: its CRC held
    std::string decoding = DescribeSentFrame(bytes);
    log_.Received(bytes, std::move(decoding));
  }
  void Sent(const Bytes& bytes, std::size_t noise) {
    const std::span<const std::uint8_t> answer = std::span(bytes).subspan(noise);
    log_.Sent(bytes, noise > 0 ? ByteCount(noise) + " of line noise, then " + DescribeReply(answer)
                               : DescribeReply(answer));
  }
  void Event(std::string text) { log_.Event(std::move(text)); }

 private:
  ExchangeLog log_;
};

void Answer(int fd, const Reaction& reaction, const PanelOptions& options, Chatter& chatter,
            PanelTrace& trace) {
  std::printf("<- %s\n", reaction.note.c_str());
  if (reaction.answer.empty() && !options.chatter)
    return;
  Bytes answer;
  if (options.silent) {
    std::puts("   (silent: no answer)");
    trace.Event("silent: no answer");
  } else {
    answer = reaction.answer;
    if (options.shortBytes && *options.shortBytes < answer.size())
      answer.resize(*options.shortBytes);
  }
  const std::size_t answered = answer.size();
  if (!options.silent)
    answer.insert(answer.begin(), options.noiseBytes, kNoiseByte);
  if (options.chatter && !options.lineRate) {
    // The talk goes out in the same write as the answer: no pause between them would let the
    // program see the answer alone.
    answer.insert(answer.end(), kChatterChunk, kNoiseByte);
  }
  if (options.lateMs > 0 && !StopSignals::SleepFor(milliseconds(options.lateMs)))
    return;  // stopped while holding the answer back
  if (!answer.empty()) {
    Send(fd, answer, options.lineRate);
    if (options.chatter && !options.lineRate)
      answer.resize(answer.size() - kChatterChunk);  // the talk is told of below, not shown
    if (!answer.empty())
      trace.Sent(answer, options.silent ? 0 : options.noiseBytes);
  }
  if (answered > 0) {
    std::printf("-> %zu of %s", answered, ByteCount(reaction.answer.size()).c_str());
    if (options.noiseBytes > 0)
      std::printf(" after %s of line noise", ByteCount(options.noiseBytes).c_str());
    std::puts(options.lateMs > 0 ? " (late)" : "");
  }
  if (options.chatter && !chatter.on) {
    chatter.Start(fd);
    trace.Event("talking without end from now on");
  }
}

void ShowScreen(const Layout& layout, int screen, unsigned tick) {
  std::printf("== screen %d/%d ==\n", screen + 1, layout.screens);
  for (const auto& line : ScreenLines(layout, screen, tick))
    std::printf("   %s\n", line.c_str());
}

int Run(const PanelOptions& options) {
  // Its slave side held open, so that the master never sees a hang-up while the program has the
  // port closed between exchanges.
  const RawPseudoTerminal terminal;
  if (!terminal.ok()) {
    std::fprintf(stderr, "tavik-panel: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  Link link;
  if (!options.link.empty() && !link.Make(options.link, terminal.slavePath()))
    return 1;

  StopSignals::Install();  // the wait below returns at once, also for a signal just before it
  LastClose lastClose;
  lastClose.Watch(terminal.slavePath(), terminal.slaveHold());

  std::printf("%s\n", terminal.slavePath().c_str());
  std::fflush(stdout);

  FrameReader reader;
  PanelModel model;
  PanelTrace trace(options.trace);
  // The face cycles as the shared screen cycle says, counted from when the layout took effect.
  auto inForceSince = Clock::now();
  std::int64_t screenChangesShown = 0;
  unsigned tick = 0;
  ShowScreen(model.layout(), ScreenShownAt(InForce(model.layout()), 0), tick);
  auto nextScreenAt = inForceSince + milliseconds(ScreenPeriodMs(InForce(model.layout())));
  auto lastByteAt = Clock::now();
  auto lastTestAt = Clock::time_point{};
  std::size_t skippedShown = 0;
  long framesReceived = 0;
  Chatter chatter;

  while (!Stopped()) {
    std::fflush(stdout);
    auto wakeAt = nextScreenAt;
    if (reader.HasPartialFrame())
      wakeAt = std::min(wakeAt, lastByteAt + kFrameGap);
    if (chatter.on && options.lineRate)
      wakeAt = std::min(wakeAt, Clock::now() + milliseconds(1));  // a byte every 0.57 ms
    const auto wait = std::chrono::duration_cast<milliseconds>(wakeAt - Clock::now()).count();
    const bool talkWhenWritable = chatter.on && !options.lineRate;
    // A descriptor below 0 (one that could not be had) is passed over by poll.
    pollfd fds[3] = {
        {terminal.master(), static_cast<short>(POLLIN | (talkWhenWritable ? POLLOUT : 0)), 0},
        {StopSignals::WakeDescriptor(), POLLIN, 0},
        {lastClose.Descriptor(), POLLIN, 0}};
    const pollfd& pfd = fds[0];
    const int ready = ::poll(fds, 3, static_cast<int>(std::clamp<long long>(wait + 1, 0, 60'000))) -
                      (fds[1].revents != 0 ? 1 : 0) - (fds[2].revents != 0 ? 1 : 0);
    if (fds[2].revents & POLLIN)
      lastClose.Take();
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "tavik-panel: %s\n", std::strerror(errno));
      return 1;
    }
    const auto now = Clock::now();
    std::vector<Frame> frames;
    if (ready > 0 && (pfd.revents & POLLIN)) {
      std::uint8_t chunk[1024];
      const ssize_t n = ::read(terminal.master(), chunk, sizeof chunk);
      if (n > 0) {
        frames = reader.Feed(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
        lastByteAt = now;
      }
    } else if (reader.HasPartialFrame() && now - lastByteAt >= kFrameGap) {
      frames = reader.LineIdle();
    }
    if (reader.Skipped() != skippedShown) {
      std::printf("<- %s that were no frame (bad CRC, cut short or garbage)\n",
                  ByteCount(reader.Skipped() - skippedShown).c_str());
      trace.Event(ByteCount(reader.Skipped() - skippedShown) + " received that were no frame");
      skippedShown = reader.Skipped();
    }
    for (const auto& frame : frames) {
      trace.Received(frame);
      const Reaction reaction = model.Answer(frame);
      if (options.hangupAfter > 0 && ++framesReceived >= options.hangupAfter) {
        trace.Event("hung up after " + std::to_string(framesReceived) + " frames");
        std::printf("<- %s\ntavik-panel: hung up after %ld frames\n", reaction.note.c_str(),
                    framesReceived);
        return 0;  // the terminal closes unanswered, the link goes with it
      }
      if (chatter.on) {
        std::printf("<- %s\n   (chatter: no answer but the talk)\n", reaction.note.c_str());
        continue;
      }
      if (frame.function == kFunctionDisplayTest && model.lastTest()) {
        lastTestAt = Clock::now();
        std::printf("   %s\n", TestLine(*model.lastTest()).c_str());
      }
      Answer(terminal.master(), reaction, options, chatter, trace);
      if (reaction.layoutStored) {
        if (const std::string odd = ReceivedTextsAtOdds(model.layout()); !odd.empty())
          std::printf("   (%s)\n", odd.c_str());
        inForceSince = Clock::now();  // the new layout from its first screen, at once
        screenChangesShown = -1;
        nextScreenAt = inForceSince;
      }
    }
    if (chatter.on && (options.lineRate || (ready > 0 && (pfd.revents & POLLOUT))))
      chatter.TalkOn(terminal.master(), options.lineRate);
    if (Clock::now() >= nextScreenAt) {
      const PanelLayout inForce = InForce(model.layout());
      const auto elapsed =
          std::chrono::duration_cast<milliseconds>(Clock::now() - inForceSince).count();
      const std::int64_t changes = ScreenChangesAt(inForce, elapsed);
      if (changes != screenChangesShown) {
        screenChangesShown = changes;
        ++tick;
        if (Clock::now() - lastTestAt > kTestShownFor)
          ShowScreen(model.layout(), ScreenShownAt(inForce, elapsed), tick);
      }
      nextScreenAt = inForceSince + milliseconds((changes + 1) * ScreenPeriodMs(inForce));
    }
  }
  std::puts("tavik-panel: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = ParsePanelOptions({argv + 1, argv + argc}, std::cout, std::cerr);
  if (const int* exitCode = std::get_if<int>(&parsed))
    return *exitCode;
  return Run(std::get<PanelOptions>(parsed));
}
