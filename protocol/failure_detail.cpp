// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/failure_detail.h"

#include "protocol/exchange_words.h"
#include "text/byte_count.h"

namespace tavik {

namespace {

// The detail with what the line reported during the wait after it, if anything. (Appended in
// place: GCC 12 warns of an overlapping copy in `" " + text` that cannot happen.)
std::string WithLineReport(std::string detail, const std::optional<WaitEnd>& wait) {
  if (wait && wait->line.Any()) {
    detail += ' ';
    detail +=
        FillIn(LineReportedWords(*wait).message, {LineReportText(wait->line, Language::kRussian)});
  }
  return detail;
}

}  // namespace

std::string SecondsRu(std::uint32_t ms) {
  const std::uint64_t tenths = (std::uint64_t{ms} + 50) / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " с";
}

std::string NoReplyDetail(const std::optional<WaitEnd>& wait, UnansweredFrame frame) {
  if (!wait)
    return {};
  const std::string seconds = SecondsRu(wait->elapsedMs);
  if (wait->kind == WaitEnd::Kind::kNoReply && frame == UnansweredFrame::kUnits)
    return WithLineReport(FillIn(kUnitsUnansweredWords, {seconds}), wait);
  return WithLineReport(
      FillIn(WaitEndWords(*wait).message, {seconds, ByteCount(wait->bytes, Language::kRussian)}),
      wait);
}

std::string NotAReplyDetail(std::size_t bytes, const std::optional<WaitEnd>& wait) {
  return WithLineReport(FillIn(kNotAReplyWords, {ByteCount(bytes, Language::kRussian)}), wait);
}

}  // namespace tavik
