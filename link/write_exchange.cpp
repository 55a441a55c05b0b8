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
  return Text("Макет не помещается в кадр: названия строк длиннее допустимого на "_cp) +
         std::to_string(problem.excessBytes) + Text(" байт.\nУберите не менее "_cp) +
         std::to_string(problem.linesToDrop) +
         Text(
             " строк (уменьшите число экранов или строк на экране) или выберите параметры с "
             "более короткими названиями."_cp);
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
  const auto problem = CheckLayout(layout);
  if (problem && problem->kind == LayoutProblem::Kind::kNamesTooLong) {
    MessageBox(TooLongMessage(*problem), Text("Error!"), BoxIcon::kWarning);
    return;
  }
  // Every other refusal means a line the lists cannot show (or a field the window cannot hold):
  // the frames would name a parameter other than the one coded. The same holds when the lists
  // were left empty by a read of an unknown converter family.
  bool listsHoldEveryLine = !problem;
  for (int s = 0; listsHoldEveryLine && s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      const auto item = OfferedItem(converter, layout.codes[s][l]);
      if (!item || *item >= m_cbLine[0].GetCount())
        listsHoldEveryLine = false;
    }
  }
  if (!listsHoldEveryLine) {
    AfxMessageBox(Text("Недопустимый аргумент."_cp), BoxIcon::kStop);
    return;
  }

  m_txFrame = MakeFrame(kFunctionLayoutWrite, NamesPayload(layout));
  if (!OpenPort())
    return;
  const auto outcome = WriteLayout(*m_hComm, clock_, layout, m_txFrame, m_rxBytes);
  if (outcome == WriteOutcome::kOk) {
    MessageBox(Text("Запись прошла успешно"_cp), Text("OK!"), BoxIcon::kWarning);
  } else {
    MessageBox(Text("Нет ответа"_cp), Text("Error!"), BoxIcon::kWarning);
  }
  ClosePort();
}

}  // namespace tavik
