// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/panel/frame_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "protocol/frame.h"

namespace tavik::panel {

std::vector<Frame> FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  // Drop what is done with once it is at least half the buffer: each byte is moved a bounded
  // number of times, and the buffer holds little more than one frame's worth of undecided bytes.
  if (start_ * 2 >= pending_.size()) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<Frame> frames;
  // A frame's bytes arriving one by one decide nothing until the last of them.
  if (pending_.size() - start_ >= needed_)
    Scan(frames, false);
  return frames;
}

std::vector<Frame> FrameReader::LineIdle() {
  std::vector<Frame> frames;
  Scan(frames, true);
  pending_.clear();
  start_ = 0;
  needed_ = 0;
  return frames;
}

void FrameReader::Scan(std::vector<Frame>& out, bool final) {
  for (;;) {
    std::size_t at = pending_.size();
    if (start_ < pending_.size()) {
      const void* found =
          std::memchr(pending_.data() + start_, kFrameAddress, pending_.size() - start_);
      if (found != nullptr)
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - pending_.data());
    }
    skipped_ += at - start_;
    start_ = at;
    const std::size_t available = pending_.size() - start_;
    needed_ = 0;
    if (available == 0)
      return;
    const std::size_t frameSize = available < 3 ? 3 : pending_[start_ + 2] + kFrameOverhead;
    if (available < frameSize) {
      if (!final) {
        needed_ = frameSize;
        return;
      }
      // The line is quiet and this cannot complete: not a frame. Search behind its first byte.
      ++skipped_;
      ++start_;
      continue;
    }
    const std::span<const std::uint8_t> candidate(pending_.data() + start_, frameSize);
    const std::uint16_t crc = Crc16(candidate.first(frameSize - 2));
    if (candidate[frameSize - 2] == (crc & 0xFF) && candidate[frameSize - 1] == (crc >> 8)) {
      out.push_back(Frame{candidate[1], Bytes(candidate.begin() + 3, candidate.end() - 2)});
      start_ += frameSize;
    } else {
      // Not a frame after all: resynchronise on the next address byte.
      ++skipped_;
      ++start_;
    }
  }
}

std::vector<Frame> FramesOfStream(std::span<const std::uint8_t> stream) {
  FrameReader reader;
  std::vector<Frame> frames;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t chunk = std::min<std::size_t>(1 + stream[at] % 64, stream.size() - at);
    auto got = reader.Feed(stream.subspan(at, chunk));
    frames.insert(frames.end(), std::make_move_iterator(got.begin()),
                  std::make_move_iterator(got.end()));
    at += chunk;
  }
  auto rest = reader.LineIdle();
  frames.insert(frames.end(), std::make_move_iterator(rest.begin()),
                std::make_move_iterator(rest.end()));
  return frames;
}

}  // namespace tavik::panel
