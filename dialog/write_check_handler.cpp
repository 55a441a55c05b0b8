// SPDX-License-Identifier: GPL-3.0-or-later
// Write and check: the write of "Запись", then a read of the panel's layout on a port of its own,
// and a box that lists what the panel holds differently, line by line. The read-back changes
// nothing in the window.
#include <optional>
#include <string>
#include <vector>

#include "dialog/dialog_words.h"
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_diff.h"
#include "layout/catalogue.h"
#include "protocol/exchange_words.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"

namespace tavik {

namespace {

// A converter by its list name; a family the catalogue does not know by its number.
Text ConverterText(std::optional<int> position, int family) {
  if (position)
    return Text(g_converterNames[static_cast<std::size_t>(*position)]);
  return FillIn(words::kUnknownFamily, {std::to_string(family)});
}

// Each side is named by its own converter: the written one, and the one a read would choose for
// the family the panel answers with.
Text DifferenceLine(const PanelLayout& written, const ReadReply& read,
                    const LayoutDifference& difference) {
  const auto readConverter = ConverterOfFamily(read.family);
  using Field = LayoutDifference::Field;
  if (difference.field != Field::kFamily && difference.field != Field::kLine)
    return Utf8ToCp1251(DescribeDifference(difference, Language::kRussian));
  const bool family = difference.field == Field::kFamily;
  const Text was = family ? ConverterText(written.converter, difference.written)
                          : Utf8ToCp1251(NamedCode(written.converter, difference.written));
  const Text now = family ? ConverterText(readConverter, read.family)
                          : Utf8ToCp1251(NamedCode(readConverter.value_or(written.converter),
                                                   difference.read.value_or(-1)));
  return Utf8ToCp1251(
      DescribeDifference(difference, Language::kRussian, Cp1251ToUtf8(was), Cp1251ToUtf8(now)));
}

}  // namespace

void CTavikDlg::OnWriteAndCheck() {
  PanelLayout layout;
  const auto outcome = WriteComposedLayout(layout);
  if (!outcome)
    return;
  const bool answered = WriteAnswered(*outcome);
  ClosePort();
  if (!answered)
    return;

  // The check is an exchange of its own, as a read is.
  m_txFrame = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
  m_rxBytes.clear();
  std::optional<WaitCursor> busy(std::in_place, window_);
  if (!OpenPort())
    return;
  const bool checked = RequestLayout(*m_hComm, clock_, m_txFrame, m_rxBytes);
  busy.reset();  // the outcome's box shows the ordinary cursor
  if (!checked && clock_.Cancelled()) {
    NoteExchangeEnd(ExchangeEnd::kCheckCancelled);
    ClosePort();
    return;
  }
  if (!checked) {
    NoteExchangeEnd(ExchangeEnd::kCheckUnanswered);
    if (ShowIfRefusedAfterOpening()) {
      ClosePort();
      return;
    }
    MessageBox(Text(kWriteDoneText.cp1251) + Text(words::kCheckUnanswered) +
                   Utf8ToCp1251(NoReplyDetail(Log().LastWait())) + "\n" +
                   Text(words::kSeeExchangeLog),
               Text(words::kErrorCaption), BoxIcon::kWarning);
    ClosePort();
    return;
  }
  const DecodedReply decoded = DecodeReadReply(m_rxBytes, layout.lines);
  if (!decoded.reply) {
    NoteExchangeEnd(ExchangeEnd::kCheckNotAReply);
    AfxMessageBox(Text(kInvalidArgumentText.cp1251) + "\n\n" + Text(kWriteDoneText.cp1251) +
                      Text(words::kCheckNotDecoded) + NotAReplyLines(),
                  BoxIcon::kStop);
    ClosePort();
    return;
  }
  const auto diffs = DiffLayouts(layout, *decoded.reply);
  NoteExchangeEnd(diffs.empty() ? ExchangeEnd::kCheckHoldsLayout : ExchangeEnd::kCheckDiffers,
                  std::to_string(diffs.size()));
  // A reply whose CRC did not check is compared all the same; the user is told.
  const Text crc = CrcChecks(m_rxBytes)
                       ? Text()
                       : FillIn(words::kCheckDespiteCrc, {Utf8ToCp1251(kReplyCrcWords.ru)});
  if (diffs.empty()) {
    MessageBox(Text(kWriteDoneText.cp1251) + Text(words::kCheckHoldsLayout) + crc,
               Text(words::kOkCaption), BoxIcon::kWarning);
  } else {
    Text text(words::kCheckDiffers);
    for (const auto& difference : diffs) {
      text += '\n';
      text += DifferenceLine(layout, *decoded.reply, difference);
    }
    MessageBox(text + crc, Text(words::kErrorCaption), BoxIcon::kWarning);
  }
  ClosePort();
}

}  // namespace tavik
