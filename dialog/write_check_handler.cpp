// SPDX-License-Identifier: GPL-3.0-or-later
// Write and check: the write of "Запись", then a read of the panel's layout on a port of its own,
// and a box that lists what the panel holds differently, line by line. The read-back changes
// nothing in the window.
#include <optional>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_diff.h"
#include "layout/catalogue.h"
#include "protocol/exchange_words.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"

namespace tavik {

namespace {

// A parameter code as a converter's lists name it: Ia (5).
Text CodeText(int converter, int code) {
  const auto family = FamilyOfConverter(converter);
  if (!family || code < 0 || code > 255)
    return std::to_string(code);
  const int item = ItemOfCode(*family, static_cast<std::uint8_t>(code));
  const bool named = item > 0 || code == kEmptyCode;
  if (!named)
    return Text("код "_cp) + std::to_string(code);
  return Text(NamesOf(*family)[static_cast<std::size_t>(item)]) + " (" + std::to_string(code) + ")";
}

// A converter by its list name; a family the catalogue does not know by its number.
Text ConverterText(std::optional<int> position, int family) {
  if (position)
    return Text(g_converterNames[static_cast<std::size_t>(*position)]);
  return Text("семейство "_cp) + std::to_string(family);
}

// Each side is named by its own converter: the written one, and the one a read would choose for
// the family the panel answers with.
Text DifferenceLine(const PanelLayout& written, const ReadReply& read,
                    const LayoutDifference& difference) {
  const auto readConverter = ConverterOfFamily(read.family);
  using Field = LayoutDifference::Field;
  const auto number = [](std::optional<int> value) {
    return value ? std::to_string(*value) : Text("ни 3, ни 8"_cp);
  };
  Text field;
  Text was = std::to_string(difference.written);
  Text now = number(difference.read);
  switch (difference.field) {
    case Field::kFamily:
      field = Text("Преобразователь"_cp);
      was = ConverterText(written.converter, difference.written);
      now = ConverterText(readConverter, read.family);
      break;
    case Field::kTime:
      field = Text("Время индикации, с"_cp);
      break;
    case Field::kScreens:
      field = Text("Кол-во экранов"_cp);
      break;
    case Field::kLines:
      field = Text("Строк на экране"_cp);
      break;
    case Field::kLine:
      field = Text("Экран "_cp) + std::to_string(difference.screen + 1) + Text(", строка "_cp) +
              std::to_string(difference.line + 1);
      was = CodeText(written.converter, difference.written);
      now = CodeText(readConverter.value_or(written.converter), difference.read.value_or(-1));
      break;
  }
  return field + Text(": записано "_cp) + was + Text(", прочитано "_cp) + now;
}

}  // namespace

void CTavikDlg::OnWriteAndCheck() {
  PanelLayout layout;
  const auto outcome = WriteComposedLayout(layout);
  if (!outcome)
    return;
  NoteExchangeEnd(WriteOutcomeText(*outcome));
  if (*outcome != WriteOutcome::kOk) {
    if (*outcome != WriteOutcome::kCancelled)  // cancelled: the window is closing, no box
      ShowNoReply(*outcome == WriteOutcome::kNoReplyToUnits ? UnansweredFrame::kUnits
                                                            : UnansweredFrame::kNamesOrRead);
    ClosePort();
    return;
  }
  ClosePort();
  if (onPanelHoldsShownLayout)
    onPanelHoldsShownLayout();

  // The check is an exchange of its own, as a read is.
  m_txFrame = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
  m_rxBytes.clear();
  std::optional<WaitCursor> busy(std::in_place, window_);
  if (!OpenPort())
    return;
  const bool answered = RequestLayout(*m_hComm, clock_, m_txFrame, m_rxBytes);
  busy.reset();  // the outcome's box shows the ordinary cursor
  if (!answered && clock_.Cancelled()) {
    NoteExchangeEnd(ExchangeEnd::kCheckCancelled);
    ClosePort();
    return;
  }
  if (!answered) {
    NoteExchangeEnd(ExchangeEnd::kCheckUnanswered);
    MessageBox(Text(kWriteDoneText.cp1251) +
                   Text(", но панель не ответила на чтение: проверка не выполнена.\n"_cp) +
                   Utf8ToCp1251(NoReplyDetail(Log().LastWait())) + "\n" +
                   Text(kSeeExchangeLogText.cp1251),
               Text("Error!"), BoxIcon::kWarning);
    ClosePort();
    return;
  }
  const DecodedReply decoded = DecodeReadReply(m_rxBytes, layout.lines);
  if (!decoded.reply) {
    NoteExchangeEnd(ExchangeEnd::kCheckNotAReply);
    AfxMessageBox(Text(kInvalidArgumentText.cp1251) + "\n\n" + Text(kWriteDoneText.cp1251) +
                      Text(", но ответ панели на чтение не разобран: проверка не выполнена.\n"_cp) +
                      NotAReplyLines(),
                  BoxIcon::kStop);
    ClosePort();
    return;
  }
  const auto diffs = DiffLayouts(layout, *decoded.reply);
  NoteExchangeEnd(diffs.empty() ? ExchangeEnd::kCheckHoldsLayout : ExchangeEnd::kCheckDiffers,
                  std::to_string(diffs.size()));
  if (diffs.empty()) {
    MessageBox(Text(kWriteDoneText.cp1251) + Text(". Панель хранит записанный макет."_cp),
               Text("OK!"), BoxIcon::kWarning);
  } else {
    constexpr std::string_view kHeading = "Запись прошла, но панель хранит другое:"_cp;
    Text text(kHeading);  // from a named view: clang 14 crashes on a literal converted in place
    for (const auto& difference : diffs) {
      text += '\n';
      text += DifferenceLine(layout, *decoded.reply, difference);
    }
    MessageBox(text, Text("Error!"), BoxIcon::kWarning);
  }
  ClosePort();
}

}  // namespace tavik
