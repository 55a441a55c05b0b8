// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/port_probe_words.h"

#include "layout/catalogue.h"
#include "layout/panel_face.h"
#include "text/byte_count.h"
#include "text/russian_count.h"

namespace tavik {

namespace {

using Status = ProbeResult::Status;
using Fault = ProbeResult::Fault;

// %1 the converter, %2 the time, %3 the screens and their lines, %4 the first screen's names.
constexpr Words kPanelWords{"панель: %1, %2 с, %3 — %4", "panel: %1, %2 s, %3 — %4"};
// Stands in for the converter's name as %1 of kPanelWords; its own %1 is the family number.
constexpr Words kUnknownFamilyWords{"семейство %1 неизвестно", "unknown family %1"};
// Put in brackets after the screen count when the reply leaves its line count open.
constexpr Words kUnknownLinesWords{"строк на экране: ни 3, ни 8",
                                   "lines per screen neither 3 nor 8"};
// %1 the wait, "1,0 с" or "1.0 s".
constexpr Words kSilentWords{"молчит: нет ответа за %1", "silent: no answer within %1"};
// %1 how many bytes, %2 what was wrong with them.
constexpr Words kNotAPanelWords{
    "не панель: получено %1, %2 — на линии другое устройство, или не та скорость или чётность",
    "not a panel: %1 came back, %2 (another device on the line, or a wrong speed or parity)"};
constexpr Words kHeldWords{"занят: %1", "held: %1"};
constexpr Words kOpenFailedWords{"не открывается: %1", "cannot be opened: %1"};
constexpr Words kInterruptedWords{"прервано до ответа", "interrupted before an answer"};

// The phrase becomes %2 of kNotAPanelWords, in the middle of a sentence, so it starts in lower
// case and has no full stop. A value outside the enumerators gives empty words.
Words FaultWords(Fault fault) {
  switch (fault) {
    case Fault::kNotAFrame:
      return {"это не кадр", "not a frame"};
    case Fault::kBadCrc:
      return {"контрольная сумма кадра не сошлась", "a frame whose CRC does not check"};
    case Fault::kNotARead:
      return {"кадр не ответ на чтение", "a frame that is no read reply"};
    case Fault::kUndecodable:
      return {"ответ на чтение не разбирается", "a read reply that cannot be taken apart"};
    case Fault::kCutShort:
      return {"кадр оборвался раньше объявленной длины", "a frame cut short of its length"};
    // Begins with "and" because it follows the byte count and a comma: "... came back, and bytes
    // kept coming".
    case Fault::kEndless:
      return {"и байты всё шли без паузы", "and bytes kept coming without a pause"};
  }
  return {};
}

std::string Seconds(std::uint32_t ms, Language language) {
  // Rounds to the nearest tenth, halves up: 1250 ms gives 1300 / 100 = 13, shown as "1.3 s", and
  // 49 ms gives "0.0 s". The sum is taken in 64 bits because adding 50 near the top of the 32-bit
  // range would wrap to a tiny wait.
  const std::uint64_t tenths = (std::uint64_t{ms} + 50) / 100;
  const std::string separator = language == Language::kRussian ? "," : ".";
  return std::to_string(tenths / 10) + separator + std::to_string(tenths % 10) +
         (language == Language::kRussian ? " с" : " s");
}

// The two languages are built apart because Russian picks among three noun forms by number, while
// English needs only singular and plural.
std::string ScreensAndLines(const ReadReply& reply, Language language) {
  const auto screens = static_cast<std::size_t>(reply.screens);
  if (language == Language::kRussian) {
    const std::string counted = CountRu(screens, "экран", "экрана", "экранов");
    // The one-line form is the dative "строке", as "по" requires. An open line count is replaced
    // by the bracketed note, so the optional is read only when it holds a value.
    return reply.lines
               ? counted + " по " +
                     CountRu(static_cast<std::size_t>(*reply.lines), "строке", "строки", "строк")
               : counted + " (" + std::string(kUnknownLinesWords.ru) + ")";
  }
  const std::string counted = std::to_string(screens) + (screens == 1 ? " screen" : " screens");
  return reply.lines ? counted + " of " + std::to_string(*reply.lines) + " lines"
                     : counted + " (" + std::string(kUnknownLinesWords.en) + ")";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The space goes in only once there is text before it: Ua, Ub, Uc give "Ua Ub Uc", and an empty
  // list gives an empty string.
  for (const auto& name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace

std::optional<std::string_view> ProbedConverter(const ReadReply& reply) {
  const auto position = ConverterOfFamily(reply.family);
  if (!position)
    return std::nullopt;
  // The position is used directly as an index, so the order of kConverterModels must agree with
  // what ConverterOfFamily returns.
  return kConverterModels[static_cast<std::size_t>(*position)].name;
}

std::vector<std::string> FirstScreenNames(const ReadReply& reply) {
  std::vector<std::string> names;
  const PanelFace face = FaceOf(LayoutOfReply(reply));
  // front() on an empty vector is undefined, so a face without screens returns no names here.
  if (face.screens.empty())
    return names;
  for (const auto& line : face.screens.front().lines) {
    // A line is judged empty by its code, not by its name, and leaves no gap in the list.
    if (line.code != kEmptyCode)
      names.push_back(line.name);
  }
  return names;
}

// The result does not record the wait it was given, so `waitMs` must be the value passed to
// ProbePort, or the silent line will state a wrong time.
std::string DescribeProbe(const ProbeResult& result, std::uint32_t waitMs, Language language) {
  switch (result.status) {
    case Status::kPanel: {
      // Dereferenced unchecked: ProbePort sets kPanel only together with a reply, and code that
      // builds a ProbeResult by hand must do the same.
      const ReadReply& reply = *result.reply;
      const auto converter = ProbedConverter(reply);
      const std::string name =
          converter ? std::string(*converter)
                    : FillIn(In(kUnknownFamilyWords, language), {std::to_string(reply.family)});
      return FillIn(In(kPanelWords, language),
                    {name, std::to_string(reply.time), ScreensAndLines(reply, language),
                     Joined(FirstScreenNames(reply))});
    }
    case Status::kSilent:
      // Tells the wait that was asked for, not result.elapsedMs, which also includes opening and
      // closing the port.
      return FillIn(In(kSilentWords, language), {Seconds(waitMs, language)});
    case Status::kNotAPanel:
      return FillIn(In(kNotAPanelWords, language),
                    {ByteCount(result.bytes, language), In(FaultWords(result.fault), language)});
    case Status::kHeld:
      return FillIn(In(kHeldWords, language), {result.failure.words});
    case Status::kOpenFailed:
      return FillIn(In(kOpenFailedWords, language), {result.failure.words});
    case Status::kInterrupted:
      return std::string(In(kInterruptedWords, language));
  }
  return {};
}

// These names stay the same in both languages because scripts compare them. They are string
// literals, so the returned view stays valid for the whole run.
std::string_view ProbeStatusName(ProbeResult::Status status) {
  switch (status) {
    case Status::kPanel:
      return "panel";
    case Status::kSilent:
      return "silent";
    case Status::kNotAPanel:
      return "not-a-panel";
    case Status::kHeld:
      return "held";
    case Status::kOpenFailed:
      return "failed";
    case Status::kInterrupted:
      return "interrupted";
  }
  return {};
}

}  // namespace tavik
