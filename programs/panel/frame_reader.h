// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's receiver: picks whole frames with a good CRC out of a byte stream that arrives in
// chunks of any size and may carry garbage, cut frames or damaged bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "port/serial_port.h"

namespace tavik::panel {

struct Frame {
  std::uint8_t function = 0;
  Bytes payload;
};

class FrameReader {
 public:
  // Takes the next bytes of the stream; returns the frames they complete, in order.
  std::vector<Frame> Feed(std::span<const std::uint8_t> bytes);
  // The line has gone quiet: a frame still incomplete will not be completed, so it is dropped
  // and whatever frames hide behind its first byte are recovered.
  std::vector<Frame> LineIdle();

  bool HasPartialFrame() const { return start_ < pending_.size(); }
  // Bytes dropped so far while looking for frames (garbage, damaged or cut frames).
  std::size_t Skipped() const { return skipped_; }

 private:
  // Extracts frames from pending_ at start_; `final` gives up on an incomplete one. Each byte is
  // looked at as a frame's first byte once, and a frame's CRC is worked out only once it is
  // whole, so a stream costs time in proportion to its length however it is cut.
  void Scan(std::vector<Frame>& out, bool final);

  Bytes pending_;
  std::size_t start_ = 0;   // bytes of pending_ before this are done with
  std::size_t needed_ = 0;  // undecided bytes the frame at start_ needs before it can be decided
  std::size_t skipped_ = 0;
};

// Every frame that a stream holds, as the panel would see it if the stream came in the chunks
// whose sizes the stream's own bytes give, followed by silence. Takes any bytes at all.
std::vector<Frame> FramesOfStream(std::span<const std::uint8_t> stream);

}  // namespace tavik::panel
