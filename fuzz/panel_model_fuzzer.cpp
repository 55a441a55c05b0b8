// SPDX-License-Identifier: GPL-3.0-or-later
// Any sequence of frames into the virtual panel's model: it answers each with one well-formed
// frame or keeps silent, and its layout stays one it can show. The frames come straight from the
// input, as function, length and payload (a frame without its address and checksum), so that
// every input reaches the model; the frame reader's own target covers how frames are found. Each
// layout it holds has a face that can be put up, whatever family and codes came.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "programs/panel/frame_reader.h"
#include "programs/panel/panel_display.h"
#include "programs/panel/panel_model.h"
#include "protocol/frame.h"

namespace {

void CheckAnswer(const tavik::Bytes& answer) {
  // Address, length and checksum agree.
  FUZZ_REQUIRE(answer.size() >= tavik::kFrameOverhead && answer[0] == tavik::kFrameAddress);
  FUZZ_REQUIRE(answer[2] + tavik::kFrameOverhead == answer.size());
  const std::uint16_t crc = tavik::Crc16(std::span(answer).first(answer.size() - 2));
  FUZZ_REQUIRE(answer[answer.size() - 2] == (crc & 0xFF) && answer.back() == (crc >> 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tavik::panel::PanelModel fresh;  // a copy of it costs less than building one
  tavik::panel::PanelModel model = fresh;
  std::span<const std::uint8_t> input(data, size);
  while (input.size() >= 2) {
    const std::size_t length = std::min<std::size_t>(input[1], input.size() - 2);
    const tavik::panel::Frame frame{input[0],
                                    tavik::Bytes(input.begin() + 2, input.begin() + 2 + length)};
    input = input.subspan(2 + length);

    const tavik::panel::Reaction reaction = model.Answer(frame);
    const tavik::panel::Layout& layout = model.layout();
    FUZZ_REQUIRE(layout.screens >= 1 && layout.screens <= 5);
    FUZZ_REQUIRE(layout.lines >= 1 && layout.lines <= 8);
    FUZZ_REQUIRE(layout.entries.size() == static_cast<std::size_t>(layout.screens * layout.lines));
    FUZZ_REQUIRE(!reaction.note.empty());
    if (reaction.layoutStored) {
      for (int screen = 0; screen < layout.screens; ++screen)
        FUZZ_REQUIRE(tavik::panel::ScreenLines(layout, screen, 0).size() ==
                     static_cast<std::size_t>(layout.lines));
      tavik::panel::ReceivedTextsAtOdds(layout);
    }
    if (!reaction.answer.empty())
      CheckAnswer(reaction.answer);
  }
  return 0;
}
