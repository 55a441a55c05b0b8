// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's receiver: picks whole frames with a good CRC out of a byte stream that arrives in
// chunks of any size and may carry garbage, cut frames or damaged bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "link/serial_port.h"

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

  bool HasPartialFrame() const { return !pending_.empty(); }
  // Bytes dropped so far while looking for frames (garbage, damaged or cut frames).
  std::size_t Skipped() const { return skipped_; }

 private:
  // Extracts frames from the front of pending_; `final` gives up on an incomplete one.
  void Scan(std::vector<Frame>& out, bool final);

  Bytes pending_;
  std::size_t skipped_ = 0;
};

// Every frame that a stream holds, as the panel would see it if the stream came in the chunks
// whose sizes the stream's own bytes give, followed by silence. Takes any bytes at all.
std::vector<Frame> FramesOfStream(std::span<const std::uint8_t> stream);

}  // namespace tavik::panel
