// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/exchange_words.h"

#include <vector>

namespace tavik {

namespace {

struct WaitEndEntry {
  WaitEnd::Kind kind;
  WaitWords words;
};

constexpr WaitEndEntry kWaitEnds[] = {
    {WaitEnd::Kind::kReply, {"", {"ответ через %1", "reply after %1"}}},
    {WaitEnd::Kind::kNoReply,
     {"Панель не ответила за %1.", {"нет ответа за %1", "no reply after %1"}}},
    {WaitEnd::Kind::kKeptGrowing,
     {"За %1 получено %2 без паузы — это не ответ панели: на линии говорит другое устройство или "
      "помеха.",
      {"нет ответа: %2 без паузы за %1", "no reply: %2 bytes kept coming without a pause, %1"}}},
    {WaitEnd::Kind::kCancelled, {"", {"ожидание прервано через %1", "wait cancelled after %1"}}},
};

// A line that reported errors and has no words of its own for it.
constexpr WaitWords kLineReported = {
    "На линии были ошибки %1: проверьте скорость и чётность линии.",
    {"линия сообщила об ошибках %1", "the line reported %1"}};

// Each error a line may report: ru in the genitive, as "ошибки %1" takes it.
struct LineErrorEntry {
  bool LineReport::*flag;
  Words words;
};

constexpr LineErrorEntry kLineErrors[] = {
    {&LineReport::parity, {"чётности", "parity errors"}},
    {&LineReport::framing, {"кадра", "framing errors"}},
    {&LineReport::overrun, {"переполнения", "overruns"}},
    {&LineReport::lineBreak, {"разрыва линии (break)", "a break"}},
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

WaitWords WaitEndWords(const WaitEnd& end) {
  if (end.kind == WaitEnd::Kind::kPortFailed)
    return end.failedWords;
  for (const auto& entry : kWaitEnds) {
    if (entry.kind == end.kind)
      return entry.words;
  }
  return {};
}

WaitWords LineReportedWords(const WaitEnd& end) {
  return end.lineWords.message.empty() ? kLineReported : end.lineWords;
}

std::string LineReportText(const LineReport& report, Language language) {
  std::vector<std::string_view> errors;
  for (const auto& entry : kLineErrors) {
    if (report.*entry.flag)
      errors.push_back(In(entry.words, language));
  }
  std::string text;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (i > 0)
      text += i + 1 < errors.size() ? ", " : language == Language::kRussian ? " и " : " and ";
    text += errors[i];
  }
  return text;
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
