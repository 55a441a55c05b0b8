// SPDX-License-Identifier: GPL-3.0-or-later
// "Чтение": asks the panel for its layout and applies a whole reply to the store and the window.
#include "dialog/dialog_words.h"
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "protocol/exchange_words.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "text/byte_count.h"

namespace tavik {

void CTavikDlg::OnClickedRead() {
  window_.KillTimer(res::kTestTimer);
  m_txFrame = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
  m_rxBytes.clear();
  const WaitCursor busy(window_);  // a box shows the ordinary cursor
  if (!OpenPort())
    return;
  if (RequestLayout(*m_hComm, clock_, m_txFrame, m_rxBytes)) {
    ApplyReadReply();
  } else if (clock_.Cancelled()) {  // the window is closing, no box
    NoteExchangeEnd(ExchangeEnd::kReadCancelled);
  } else {
    NoteExchangeEnd(ExchangeEnd::kReadUnanswered);
    ShowNoReply();
  }
  ClosePort();
}

void CTavikDlg::ApplyReadReply() {
  // A reply that cannot be taken whole changes nothing: a half-applied layout would show one
  // converter's lists with another's codes.
  const auto decoded = DecodeReadReply(m_rxBytes, m_nLines);
  if (!decoded.reply) {
    NoteExchangeEnd(InEachLanguage([this, &decoded](Language language) {
      return std::string(In(ExchangeEndWords(ExchangeEnd::kReadNotAReply), language)) + " (" +
             FillIn(In(ReadProblemWords(*decoded.problem), language),
                    {ByteCount(m_rxBytes.size(), language)}) +
             ")";
    }));
    AfxMessageBox(Text(kInvalidArgumentText.cp1251) + "\n" + NotAReplyLines(), BoxIcon::kStop);
    return;
  }
  const ReadReply& reply = *decoded.reply;

  for (auto& list : m_cbLine)
    list.ResetContent();
  m_nTime = reply.time;
  m_nScreens = reply.screens;
  if (reply.lines) {
    m_nLines = static_cast<std::uint8_t>(*reply.lines);
    m_bLines3 = *reply.lines == 3 ? 1 : 0;
  }

  // Selected without notification: the lines and screens are the reply's, not the converter's.
  if (const auto position = ConverterOfFamily(reply.family)) {
    m_cbConverter.SetCurSel(*position);
    const auto family = *FamilyOfConverter(*position);
    const int lists = family == ConverterFamily::kBattery ? 3 : res::kLineCount;
    for (int line = 0; line < lists; ++line) {
      for (const auto name : NamesOf(family)) {
        m_cbLine[static_cast<std::size_t>(line)].AddString(Text(name));
      }
    }
  }

  for (int s = 0; s < reply.screens; ++s) {
    for (int l = 0; l < reply.codeLines; ++l)
      g_screenCodes[s][l] = reply.codes[s][l];
  }

  NoteExchangeEnd(ExchangeEnd::kReadTaken);
  EnableScreenRadios(m_nScreens);
  m_rbScreen1.SetFocus();  // runs OnClickedScreen1 when another screen was shown
  UpdateData(false);
  OnClickedLineMode();
  OnClickedScreen<1>();
  if (onPanelHoldsShownLayout)
    onPanelHoldsShownLayout();
  // Taken as before; the user is told it may not be what the panel holds.
  if (!CrcChecks(m_rxBytes)) {
    MessageBox(FillIn(words::kReadDespiteCrc, {Utf8ToCp1251(kReplyCrcWords.ru)}),
               Text(words::kOkCaption), BoxIcon::kWarning);
  }
}

}  // namespace tavik
