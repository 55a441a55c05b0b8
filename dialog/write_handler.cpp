// SPDX-License-Identifier: GPL-3.0-or-later
// "Запись": checks the layout, then sends the names and units frames and reports the outcome.
#include <string>

#include "dialog/dialog_words.h"
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "protocol/exchange_words.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"

namespace tavik {

namespace {

// A names frame that would not fit: how much to take away, in the words of the window.
Text TooLongMessage(const LayoutProblem& problem) {
  return FillIn(words::kNamesTooLong,
                {std::to_string(problem.excessBytes), std::to_string(problem.linesToDrop)});
}

struct LinePlace {
  int screen = 0;
  int line = 0;
};

// The first line in force that the line lists, as the user sees them, cannot show. Lists left
// empty by a read of an unknown converter family show none.
std::optional<LinePlace> FirstLineNotShown(const PanelLayout& layout, int listLength) {
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      const auto item = OfferedItem(layout.converter, layout.codes[s][l]);
      if (!item || *item >= listLength)
        return LinePlace{s, l};
    }
  }
  return std::nullopt;
}

// The invalid-parameter box, naming the line (which may sit on a screen not shown), its code
// and the converter whose lists lack it.
Text NotOfferedMessage(const PanelLayout& layout, LinePlace at, int listLength) {
  const auto code =
      layout.codes[static_cast<std::size_t>(at.screen)][static_cast<std::size_t>(at.line)];
  const Text converter(g_converterNames[static_cast<std::size_t>(layout.converter)]);
  const Text text =
      Text(kInvalidArgumentText.cp1251) +
      FillIn(words::kLineRefused, {std::to_string(at.screen + 1), std::to_string(at.line + 1)});
  if (listLength == 0)
    return text + Text(words::kListsEmpty);
  const auto family = *FamilyOfConverter(layout.converter);
  const auto name = NamesOf(family)[static_cast<std::size_t>(ItemOfCode(family, code))];
  return text + FillIn(words::kParameterNotOffered, {name, std::to_string(code), converter});
}

}  // namespace

std::optional<PanelLayout> CTavikDlg::ComposedLayout() {
  const int converter = m_cbConverter.GetCurSel();
  // A refused time or screen count has shown its message; nothing goes on with it.
  if (!UpdateData(true))
    return std::nullopt;

  PanelLayout layout{.converter = converter,
                     .time = m_nTime,
                     .screens = m_nScreens,
                     .lines = m_nLines,
                     .codes = g_screenCodes};
  // Nothing goes out that the panel would show under another parameter's name, or get cut short.
  const auto problem = CheckLayout(layout);
  if (problem && problem->kind == LayoutProblem::Kind::kNamesTooLong) {
    MessageBox(TooLongMessage(*problem), Text(words::kErrorCaption), BoxIcon::kWarning);
    return std::nullopt;
  }
  const int listLength = m_cbLine[0].GetCount();
  if (problem && problem->kind == LayoutProblem::Kind::kParameterNotOffered) {
    AfxMessageBox(NotOfferedMessage(layout, {problem->screen, problem->line}, listLength),
                  BoxIcon::kStop);
    return std::nullopt;
  }
  if (problem) {
    AfxMessageBox(Text(kInvalidArgumentText.cp1251), BoxIcon::kStop);
    return std::nullopt;
  }
  if (const auto at = FirstLineNotShown(layout, listLength)) {
    AfxMessageBox(NotOfferedMessage(layout, *at, listLength), BoxIcon::kStop);
    return std::nullopt;
  }
  return layout;
}

std::optional<WriteOutcome> CTavikDlg::WriteComposedLayout(PanelLayout& sent) {
  window_.KillTimer(res::kTestTimer);
  const auto layout = ComposedLayout();
  if (!layout)
    return std::nullopt;
  sent = *layout;
  m_txFrame = BuildFrame(kFunctionLayoutWrite, NamesPayload(sent));
  const WaitCursor busy(window_);  // the outcome's box shows the ordinary cursor
  if (!OpenPort())
    return std::nullopt;
  return WriteLayout(*m_hComm, clock_, sent, m_txFrame, m_rxBytes);
}

bool CTavikDlg::WriteAnswered(WriteOutcome outcome) {
  NoteExchangeEnd(WriteExchangeEnd(outcome));
  if (outcome == WriteOutcome::kOk) {
    if (onPanelHoldsShownLayout)
      onPanelHoldsShownLayout();
    return true;
  }
  if (outcome != WriteOutcome::kCancelled) {  // cancelled: the window is closing, no box
    ShowNoReply(outcome == WriteOutcome::kNoReplyToUnits ? UnansweredFrame::kUnits
                                                         : UnansweredFrame::kNamesOrRead);
  }
  return false;
}

void CTavikDlg::OnClickedWrite() {
  PanelLayout layout;
  const auto outcome = WriteComposedLayout(layout);
  if (!outcome)
    return;
  if (WriteAnswered(*outcome)) {
    // Any reply counts as acceptance; one that was only the frame's echo is worth a word.
    Text text(kWriteDoneText.cp1251);
    if (Log().EchoSeen())
      text.append("\n").append(Utf8ToCp1251(kEchoWords.ru));
    MessageBox(text, Text(words::kOkCaption), BoxIcon::kWarning);
  }
  ClosePort();  // only now: the port stays open while the box is shown
}

}  // namespace tavik
