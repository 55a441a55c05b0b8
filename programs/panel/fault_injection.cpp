// SPDX-License-Identifier: GPL-3.0-or-later
// The answer as the fault options shape it, and the talk of a chattering panel.
#include "programs/panel/fault_injection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "programs/panel/paced_writer.h"
#include "programs/stop_signals/stop_signals.h"
#include "text/byte_count.h"

namespace tavik::panel {

namespace {

using Clock = std::chrono::steady_clock;

// What a receiver makes of a disturbed line: a loose connector or a driver switching on reads
// as bytes with every bit set.
constexpr std::uint8_t kNoiseByte = 0xFF;
// Talked at once when the line's pace is not kept: more than the 1024 bytes a reply wait lets
// wait, so that one chunk on a queue the program has just emptied is already talk without end.
constexpr std::size_t kChatterChunk = 1536;

}  // namespace

void Chatter::Start(int fd) {
  on = true;
  since = Clock::now();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::puts("   (chatter: talking without end from now on)");
}

void Chatter::TalkOn(int fd, bool lineRate) {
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
  if (options.lateMs > 0 && !StopSignals::SleepFor(std::chrono::milliseconds(options.lateMs)))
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

}  // namespace tavik::panel
