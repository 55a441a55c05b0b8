// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte stream into the virtual panel: the frame reader finds the same frames however the
// stream is cut into chunks, accounts for every byte, and the panel model answers each frame it
// finds without breaking its own layout.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "link/frame.h"
#include "tools/panel/frame_reader.h"
#include "tools/panel/panel_model.h"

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

std::vector<Frame> Append(std::vector<Frame> frames, const std::vector<Frame>& more) {
  frames.insert(frames.end(), more.begin(), more.end());
  return frames;
}

void CheckReader(std::span<const std::uint8_t> stream, std::vector<Frame>& chunked) {
  chunked = tavik::panel::FramesOfStream(stream);

  tavik::panel::FrameReader whole;
  auto frames = whole.Feed(stream);
  frames = Append(std::move(frames), whole.LineIdle());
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
    single = Append(std::move(single), byteByByte.Feed(stream.subspan(i, 1)));
  single = Append(std::move(single), byteByByte.LineIdle());
  FUZZ_REQUIRE(Same(single, chunked));
}

void CheckModel(const std::vector<Frame>& frames) {
  tavik::panel::PanelModel model;
  for (const Frame& frame : frames) {
    const tavik::panel::Reaction reaction = model.Answer(frame);
    const tavik::panel::Layout& layout = model.layout();
    FUZZ_REQUIRE(layout.screens >= 1 && layout.screens <= 5);
    FUZZ_REQUIRE(layout.lines >= 1 && layout.lines <= 8);
    FUZZ_REQUIRE(layout.entries.size() == static_cast<std::size_t>(layout.screens * layout.lines));
    if (!reaction.answer.empty()) {
      // Whatever the panel says back is one good frame.
      const auto answered = tavik::panel::FramesOfStream(reaction.answer);
      FUZZ_REQUIRE(answered.size() == 1);
      FUZZ_REQUIRE(answered[0].payload.size() + tavik::kFrameOverhead == reaction.answer.size());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Frame> frames;
  CheckReader(std::span<const std::uint8_t>(data, size), frames);
  CheckModel(frames);
  return 0;
}
