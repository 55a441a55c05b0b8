// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a read reply: the decoder either takes the reply whole, with every value read
// from where the reply keeps it, or says why not; it never reads past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "protocol/layout_codec.h"

namespace {

constexpr std::size_t kHeader = 7;  // address, function, length, family, time, screens, lines

void CheckDecoding(std::span<const std::uint8_t> bytes, int linesInForce) {
  const tavik::DecodedReply decoded = tavik::DecodeReadReply(bytes, linesInForce);
  FUZZ_REQUIRE(decoded.reply.has_value() != decoded.problem.has_value());
  if (!decoded.reply) {
    if (bytes.size() >= kHeader && bytes[5] >= tavik::kMaxScreens)
      FUZZ_REQUIRE(*decoded.problem == tavik::ReadProblem::kTooManyScreens);
    return;
  }
  const tavik::ReadReply& reply = *decoded.reply;
  FUZZ_REQUIRE(bytes.size() >= kHeader);
  FUZZ_REQUIRE(reply.family == bytes[3] && reply.time == bytes[4]);
  FUZZ_REQUIRE(reply.screens == bytes[5] + 1 && reply.screens <= tavik::kMaxScreens);
  if (bytes[6] == 3 || bytes[6] == 8) {
    FUZZ_REQUIRE(reply.lines == bytes[6]);
  } else {
    FUZZ_REQUIRE(!reply.lines.has_value());
  }
  FUZZ_REQUIRE(reply.codeLines == reply.lines.value_or(linesInForce));
  FUZZ_REQUIRE(reply.codeLines >= 0 && reply.codeLines <= tavik::kMaxLines);
  const auto lines = static_cast<std::size_t>(reply.codeLines);
  FUZZ_REQUIRE(bytes.size() >= kHeader + 2 * lines * static_cast<std::size_t>(reply.screens));
  for (std::size_t s = 0; s < tavik::kMaxScreens; ++s) {
    for (std::size_t l = 0; l < tavik::kMaxLines; ++l) {
      const bool read = s < static_cast<std::size_t>(reply.screens) && l < lines;
      const std::uint8_t expected = read ? bytes[kHeader + 2 * (s * lines + l) + 1] : 0;
      FUZZ_REQUIRE(reply.codes[s][l] == expected);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The window's line count is 3 or 8; other counts must be refused, not followed.
  for (int linesInForce : {3, 8, 0, -1, 9, 255})
    CheckDecoding(bytes, linesInForce);
  return 0;
}
