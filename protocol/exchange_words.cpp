// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/exchange_words.h"

namespace tavik {

namespace {

struct WaitEndEntry {
  WaitEnd::Kind kind;
  Words words;
};

constexpr WaitEndEntry kWaitEnds[] = {
    {WaitEnd::Kind::kReply, {"", "reply after %1"}},
    {WaitEnd::Kind::kNoReply, {"Панель не ответила за %1.", "no reply after %1"}},
    {WaitEnd::Kind::kKeptGrowing,
     {"За %1 получено %2 без паузы — это не ответ панели: на линии говорит другое устройство или "
      "помеха.",
      "no reply: %2 bytes kept coming without a pause, %1"}},
    {WaitEnd::Kind::kCancelled, {"", "wait cancelled after %1"}},
};

struct ExchangeEndEntry {
  ExchangeEnd end;
  std::string_view words;
};

constexpr ExchangeEndEntry kExchangeEnds[] = {
    {ExchangeEnd::kWriteAnswered, "write ended: both frames answered"},
    {ExchangeEnd::kWriteNamesUnanswered, "write ended: no reply to the names frame"},
    {ExchangeEnd::kWriteUnitsUnanswered, "write ended: no reply to the units frame"},
    {ExchangeEnd::kWriteCancelled, "write cancelled"},
    {ExchangeEnd::kReadCancelled, "read cancelled"},
    {ExchangeEnd::kReadUnanswered, "read ended: no reply"},
    {ExchangeEnd::kReadDecoded, "read ended: reply decoded"},
    {ExchangeEnd::kReadNotAReply, "read ended: not a panel reply"},
    {ExchangeEnd::kReadTaken, "read ended: layout taken"},
    {ExchangeEnd::kCheckCancelled, "check cancelled"},
    {ExchangeEnd::kCheckUnanswered, "check ended: no reply to the read"},
    {ExchangeEnd::kCheckNotAReply, "check ended: not a panel reply"},
    {ExchangeEnd::kCheckHoldsLayout, "check ended: the panel holds the layout written"},
    {ExchangeEnd::kCheckDiffers, "check ended: the panel holds %1 difference(s)"},
};

}  // namespace

Words WaitEndWords(const WaitEnd& end) {
  if (end.kind == WaitEnd::Kind::kPortFailed)
    return end.failedWords;
  for (const auto& entry : kWaitEnds) {
    if (entry.kind == end.kind)
      return entry.words;
  }
  return {};
}

std::string_view ReadProblemWords(ReadProblem problem) {
  return problem == ReadProblem::kTooManyScreens ? "the reply announces more than 5 screens"
                                                 : "the reply of %1 is too short";
}

std::string_view ExchangeEndWords(ExchangeEnd end) {
  for (const auto& entry : kExchangeEnds) {
    if (entry.end == end)
      return entry.words;
  }
  return {};
}

}  // namespace tavik
