// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/panel/frame_reader.h"

#include <algorithm>

#include "link/frame.h"

namespace tavik::panel {

// Cuts CRC-checked frames out of a byte stream. Feed appends to pending_ and LineIdle adds
// nothing; both let Scan take out the finished frames, and what stays behind after Feed is the
// start of a possible frame. LineIdle leaves nothing held.
std::vector<Frame> FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<Frame> frames;
  Scan(frames, false);
  return frames;
}

std::vector<Frame> FrameReader::LineIdle() {
  std::vector<Frame> frames;
  Scan(frames, true);
  return frames;
}

void FrameReader::Scan(std::vector<Frame>& out, bool final) {
  std::size_t start = 0;
  for (;;) {
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(start);
    // With no address byte left, find gives the end: the rest counts as skipped and the loop
    // stops.
    const auto at =
        static_cast<std::size_t>(std::find(from, pending_.end(), kFrameAddress) - pending_.begin());
    skipped_ += at - start;
    start = at;
    const std::size_t available = pending_.size() - start;
    if (available == 0)
      break;
    // The third byte gives the payload's length; until it has arrived the size is unknown and 0
    // stands in.
    const std::size_t frameSize = available < 3 ? 0 : pending_[start + 2] + kFrameOverhead;
    if (available < 3 || available < frameSize) {
      if (!final)
        break;
      // The line is quiet and this cannot complete: not a frame. Search behind its first byte.
      ++skipped_;
      ++start;
      continue;
    }
    const std::span<const std::uint8_t> candidate(pending_.data() + start, frameSize);
    const std::uint16_t crc = Crc16(candidate.first(frameSize - 2));
    // The CRC travels low byte first: 0x1234 arrives as 0x34, 0x12.
    if (candidate[frameSize - 2] == (crc & 0xFF) && candidate[frameSize - 1] == (crc >> 8)) {
      out.push_back(Frame{candidate[1], Bytes(candidate.begin() + 3, candidate.end() - 2)});
      start += frameSize;
    } else {
      // Not a frame after all: resynchronise on the next address byte.
      ++skipped_;
      ++start;
    }
  }
  // Erased once, after the loop, since start and candidate refer to positions in pending_ while it
  // runs.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
}

std::vector<Frame> FramesOfStream(std::span<const std::uint8_t> stream) {
  FrameReader reader;
  std::vector<Frame> frames;
  std::size_t at = 0;
  while (at < stream.size()) {
    // Sizes run from 1 to 64, so the loop always advances: a byte of 200 gives 1 + 200 % 64 = 9,
    // or less at the stream's end.
    const std::size_t chunk = std::min<std::size_t>(1 + stream[at] % 64, stream.size() - at);
    auto got = reader.Feed(stream.subspan(at, chunk));
    frames.insert(frames.end(), got.begin(), got.end());
    at += chunk;
  }
  auto rest = reader.LineIdle();
  frames.insert(frames.end(), rest.begin(), rest.end());
  return frames;
}

}  // namespace tavik::panel
