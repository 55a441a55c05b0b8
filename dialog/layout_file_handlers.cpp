// SPDX-License-Identifier: GPL-3.0-or-later
// The layout as a whole: read from the controls for a file, and applied from a file as if the
// user had composed it.
#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "window_seam/data_exchange.h"

namespace tavik {

PanelLayout CTavikDlg::ShownLayout() const {
  const auto number = [this](ControlId edit) {
    return ParseLeadingInt(window_.GetWindowText(edit)).value_or(-1);
  };
  return {.converter = m_cbConverter.GetCurSel(),
          .time = number(res::kTimeEdit),
          .screens = number(res::kScreensEdit),
          .lines = m_nLines,
          .codes = g_screenCodes};
}

void CTavikDlg::ApplyLayout(const PanelLayout& layout) {
  // The whole store is the file's: lines beyond its screens and lines are empty.
  g_screenCodes = layout.codes;
  m_cbConverter.SetCurSel(layout.converter);
  m_nScreen = 0;
  OnSelchangeConverter();  // the converter's lists, as choosing it does

  m_nTime = layout.time;
  m_nScreens = layout.screens;
  m_bLines3 = layout.lines == 3 ? 1 : 0;
  EnableScreenRadios(m_nScreens);
  UpdateData(false);    // the numbers, the line-mode box, and "Экран 1" checked
  OnClickedLineMode();  // three or eight lines, with lists 4 to 8 to match

  // Every screen's names follow its codes, whichever screen is shown next.
  if (const auto family = FamilyOfConverter(layout.converter)) {
    for (std::size_t s = 0; s < g_screenCodes.size(); ++s) {
      for (std::size_t l = 0; l < g_screenCodes[s].size(); ++l)
        g_screenItems[s][l] = static_cast<std::uint8_t>(ItemOfCode(*family, g_screenCodes[s][l]));
    }
  }
  ShowScreen(0);
}

}  // namespace tavik
