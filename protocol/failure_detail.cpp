// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/failure_detail.h"

#include "protocol/exchange_words.h"
#include "text/russian_count.h"

namespace tavik {

namespace {

std::string BytesRu(std::size_t count) {
  return CountRu(count, "байт", "байта", "байт");
}

// What the line reported during the wait, after a space; empty when it reported nothing.
std::string LineReportDetail(const std::optional<WaitEnd>& wait) {
  if (!wait || !wait->line.Any())
    return {};
  return " " +
         FillIn(LineReportedWords(*wait).ru, {LineReportText(wait->line, Language::kRussian)});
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
    return FillIn(kUnitsUnansweredWords, {seconds}) + LineReportDetail(wait);
  return FillIn(WaitEndWords(*wait).ru, {seconds, BytesRu(wait->bytes)}) + LineReportDetail(wait);
}

std::string NotAReplyDetail(std::size_t bytes, const std::optional<WaitEnd>& wait) {
  return FillIn(kNotAReplyWords, {BytesRu(bytes)}) + LineReportDetail(wait);
}

}  // namespace tavik
