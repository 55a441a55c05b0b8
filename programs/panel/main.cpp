// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-panel: a display panel on a pseudo-terminal. It answers the program's frames as a panel
// would and shows in the terminal what the panel's face would show.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "layout/screen_cycle.h"
#include "programs/cli/output_file.h"
#include "programs/panel/fault_injection.h"
#include "programs/panel/frame_reader.h"
#include "programs/panel/last_close.h"
#include "programs/panel/panel_display.h"
#include "programs/panel/panel_model.h"
#include "programs/panel/panel_options.h"
#include "programs/panel/panel_trace.h"
#include "programs/panel/pseudo_terminal.h"
#include "programs/panel/terminal_link.h"
#include "programs/stop_signals/stop_signals.h"
#include "protocol/frame.h"
#include "protocol/frame_capture.h"
#include "text/byte_count.h"

namespace {

using namespace tavik;
using namespace tavik::panel;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kFrameGap = milliseconds(20);        // silence that ends a frame
constexpr auto kTestShownFor = milliseconds(1500);  // the test counter stays up this long

bool Stopped() {
  return StopSignals::Received() != 0;
}

void ShowScreen(const Layout& layout, int screen, unsigned tick) {
  std::printf("== screen %d/%d ==\n", screen + 1, layout.screens);
  for (const auto& line : ScreenLines(layout, screen, tick))
    std::printf("   %s\n", line.c_str());
}

int Run(const PanelOptions& options, FrameCapture* capture) {
  // Its slave side held open, so that the master never sees a hang-up while the program has the
  // port closed between exchanges.
  const RawPseudoTerminal terminal;
  if (!terminal.ok()) {
    std::fprintf(stderr, "tavik-panel: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  TerminalLink link;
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
  if (capture != nullptr)
    trace.CaptureInto(*capture, options.link.empty() ? terminal.slavePath() : options.link);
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
  const PanelOptions& options = std::get<PanelOptions>(parsed);
  // A capture is written as tavik-cli writes one: checked before the panel starts, and put in
  // place whole once it has stopped.
  std::ostringstream why;
  const bool capturing = !options.capture.empty();
  std::optional<cli::OutputFile> captureFile =
      capturing ? cli::OutputFile::Prepare(options.capture, why) : std::nullopt;
  if (capturing && !captureFile) {
    std::fprintf(stderr, "tavik-panel: %s", why.str().c_str());
    return 2;
  }
  std::unique_ptr<FrameCapture> capture;
  if (capturing)
    capture = std::make_unique<FrameCapture>(std::string("tavik-panel ") + TAVIK_VERSION);
  const int code = Run(options, capture.get());
  if (capture && !captureFile->Commit(capture->Pcapng(), why)) {
    std::fprintf(stderr, "tavik-panel: %s", why.str().c_str());
    return code == 0 ? 5 : code;
  }
  return code;
}
