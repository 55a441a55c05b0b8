// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/exchange_words.h"

#include <vector>

namespace tavik {

namespace {

// Pairs a kind of end with its words; WaitEndWords searches by the kind, so the order of the rows
// does not matter.
struct WaitEndEntry {
  WaitEnd::Kind kind;
  WaitWords words;
};

// kPortFailed has no row, because its words travel in the WaitEnd itself. A row with an empty
// message still has trace words, so the trace tells of a reply or a cancelled wait for which the
// message has no line.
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
  // A pointer to the member lets LineReportText test every flag of the table in one loop; an error
  // is named in the text once it has a row here.
  bool LineReport::*flag;
  Words words;
};

// The order of the rows is the order in which a report's errors are listed.
constexpr LineErrorEntry kLineErrors[] = {
    {&LineReport::parity, {"чётности", "parity errors"}},
    {&LineReport::framing, {"кадра", "framing errors"}},
    {&LineReport::overrun, {"переполнения", "overruns"}},
    {&LineReport::lineBreak, {"разрыва линии (break)", "a break"}},
};

struct ExchangeEndEntry {
  ExchangeEnd end;
  Words words;
};

// kCheckDiffers is the one row with a placeholder, which is returned unfilled: the count has to be
// filled in by whoever asks for the words. The other rows are complete as they stand.
constexpr ExchangeEndEntry kExchangeEnds[] = {
    {ExchangeEnd::kWriteAnswered,
     {"запись завершена: панель ответила на оба кадра", "write ended: both frames answered"}},
    {ExchangeEnd::kWriteNamesUnanswered,
     {"запись завершена: нет ответа на кадр названий", "write ended: no reply to the names frame"}},
    {ExchangeEnd::kWriteUnitsUnanswered,
     {"запись завершена: нет ответа на кадр единиц", "write ended: no reply to the units frame"}},
    {ExchangeEnd::kWriteCancelled, {"запись прервана", "write cancelled"}},
    {ExchangeEnd::kReadCancelled, {"чтение прервано", "read cancelled"}},
    {ExchangeEnd::kReadUnanswered, {"чтение завершено: нет ответа", "read ended: no reply"}},
    {ExchangeEnd::kReadDecoded,
     {"чтение завершено: ответ расшифрован", "read ended: reply decoded"}},
    {ExchangeEnd::kReadNotAReply,
     {"чтение завершено: это не ответ панели", "read ended: not a panel reply"}},
    {ExchangeEnd::kReadTaken,
     {"чтение завершено: макет загружен в окно", "read ended: layout taken"}},
    {ExchangeEnd::kCheckCancelled, {"проверка прервана", "check cancelled"}},
    {ExchangeEnd::kCheckUnanswered,
     {"проверка завершена: нет ответа на запрос чтения", "check ended: no reply to the read"}},
    {ExchangeEnd::kCheckNotAReply,
     {"проверка завершена: это не ответ панели", "check ended: not a panel reply"}},
    {ExchangeEnd::kCheckHoldsLayout,
     {"проверка завершена: панель хранит записанный макет",
      "check ended: the panel holds the layout written"}},
    // %1 how many: after its noun, the count needs none of the noun's forms.
    {ExchangeEnd::kCheckDiffers,
     {"проверка завершена: макет в панели отличается от записанного, различий: %1",
      "check ended: the panel holds %1 difference(s)"}},
};

}  // namespace

WaitWords WaitEndWords(const WaitEnd& end) {
  // Answered before the search, since the table cannot know what a particular port says of its
  // failure.
  if (end.kind == WaitEnd::Kind::kPortFailed)
    return end.failedWords;
  for (const auto& entry : kWaitEnds) {
    if (entry.kind == end.kind)
      return entry.words;
  }
  // A kind without a row gets empty words rather than an error, so a new kind needs its row above
  // to be told at all.
  return {};
}

WaitWords LineReportedWords(const WaitEnd& end) {
  // The message alone decides: where it is empty, the port's words are replaced as a whole, trace
  // words included, so a port must give a message for its trace words to be used.
  return end.lineWords.message.empty() ? kLineReported : end.lineWords;
}

std::string LineReportText(const LineReport& report, Language language) {
  std::vector<std::string_view> errors;
  for (const auto& entry : kLineErrors) {
    // Collected first, because the separators below depend on how many errors there are in all.
    if (report.*entry.flag)
      errors.push_back(In(entry.words, language));
  }
  std::string text;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    // The last error is joined with "and", those before it with commas. With three errors, i = 1
    // adds ", " and i = 2 adds " and ": "parity errors, framing errors and overruns". A single
    // error gets no separator, and a report without errors gives an empty text.
    if (i > 0)
      text += i + 1 < errors.size() ? ", " : language == Language::kRussian ? " и " : " and ";
    text += errors[i];
  }
  return text;
}

Words ReadProblemWords(ReadProblem problem) {
  // These words are complete, while those below keep %1 for the reply's size. Each problem other
  // than too many screens is told as a reply that is too short, so a new one needs its own case
  // here.
  if (problem == ReadProblem::kTooManyScreens)
    return {"ответ объявляет больше 5 экранов", "the reply announces more than 5 screens"};
  return {"ответ слишком короткий: %1", "the reply of %1 is too short"};
}

Words ExchangeEndWords(ExchangeEnd end) {
  for (const auto& entry : kExchangeEnds) {
    if (entry.end == end)
      return entry.words;
  }
  // Reached when an end has no row in the table: its words are empty in both languages.
  return {};
}

}  // namespace tavik
