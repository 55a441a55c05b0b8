// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte stream into the virtual panel's frame reader: it finds the same frames however the
// stream is cut into chunks, and accounts for every byte. What the panel then does with a frame
// is the panel model target's.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "programs/panel/frame_reader.h"
#include "protocol/frame.h"

namespace {

using tavik::panel::Frame;

bool Same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].function != b[i].function || a[i].payload != b[i].payload)
      return false;
  }
  return true;
}

void Append(std::vector<Frame>& frames, std::vector<Frame>&& more) {
  frames.insert(frames.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);
  const std::vector<Frame> chunked = tavik::panel::FramesOfStream(stream);

  tavik::panel::FrameReader whole;
  auto frames = whole.Feed(stream);
  Append(frames, whole.LineIdle());
  FUZZ_REQUIRE(Same(frames, chunked));
  FUZZ_REQUIRE(!whole.HasPartialFrame());
  std::size_t framed = 0;
  for (const Frame& frame : frames) {
    FUZZ_REQUIRE(frame.payload.size() <= 255);
    framed += frame.payload.size() + tavik::kFrameOverhead;
  }
  FUZZ_REQUIRE(framed + whole.Skipped() == stream.size());

  tavik::panel::FrameReader byteByByte;
  std::vector<Frame> single;
  for (std::size_t i = 0; i < stream.size(); ++i)
    Append(single, byteByByte.Feed(stream.subspan(i, 1)));
  Append(single, byteByByte.LineIdle());
  FUZZ_REQUIRE(Same(single, chunked));
  return 0;
}
