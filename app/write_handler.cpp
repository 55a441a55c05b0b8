// SPDX-License-Identifier: GPL-3.0-or-later
// "Запись": checks the layout, then sends the names and units frames and reports the outcome.
#include <string>

#include "app/tavik_dlg.h"
#include "layout/layout_store.h"
#include "link/frame.h"
#include "link/layout_exchange.h"
#include "res/control_ids.h"

namespace tavik {

namespace {

// A names frame that would not fit: how much to take away, in the words of the window.
Text TooLongMessage(const LayoutProblem& problem) {
  return Text("Макет не помещается в кадр панели: названия параметров длиннее допустимого на "_cp) +
         std::to_string(problem.excessBytes) + Text(" байт.\nУберите строки (не меньше "_cp) +
         std::to_string(problem.linesToDrop) +
         Text(
             "): уменьшите число экранов или строк на экране, или выберите параметры с более "
             "короткими названиями."_cp);
}

// Whether the line lists, as the user sees them, show every line in force. Lists left empty by
// a read of an unknown converter family show none.
bool ListsShowEveryLine(const PanelLayout& layout, int listLength) {
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      const auto item = OfferedItem(layout.converter, layout.codes[s][l]);
      if (!item || *item >= listLength)
        return false;
    }
  }
  return true;
}

}  // namespace

void CTavikDlg::OnClickedWrite() {
  window_.KillTimer(res::kTestTimer);
  const int converter = m_cbConverter.GetCurSel();
  // A refused time or screen count has shown its message; nothing goes out with it.
  if (!UpdateData(true))
    return;

  const PanelLayout layout{.converter = converter,
                           .time = m_nTime,
                           .screens = m_nScreens,
                           .lines = m_nLines,
                           .codes = g_screenCodes};
  // Nothing goes out that the panel would show under another parameter's name, or get cut short.
  const auto problem = CheckLayout(layout);
  if (problem && problem->kind == LayoutProblem::Kind::kNamesTooLong) {
    MessageBox(TooLongMessage(*problem), Text("Error!"), BoxIcon::kWarning);
    return;
  }
  if (problem || !ListsShowEveryLine(layout, m_cbLine[0].GetCount())) {
    AfxMessageBox(Text("Недопустимый аргумент."_cp), BoxIcon::kStop);
    return;
  }

  m_txFrame = BuildFrame(kFunctionLayoutWrite, NamesPayload(layout));
  const WaitCursor busy(window_);  // the outcome's box shows the ordinary cursor
  if (!OpenPort())
    return;
  const auto outcome = WriteLayout(*m_hComm, clock_, layout, m_txFrame, m_rxBytes);
  if (outcome == WriteOutcome::kOk) {
    MessageBox(Text("Запись прошла успешно"_cp), Text("OK!"), BoxIcon::kWarning);
  } else if (outcome != WriteOutcome::kCancelled) {  // cancelled: the window is closing, no box
    MessageBox(Text("Нет ответа"_cp), Text("Error!"), BoxIcon::kWarning);
  }
  ClosePort();  // only now: the port stays open while the box is shown
}

}  // namespace tavik
