// SPDX-License-Identifier: GPL-3.0-or-later
// The editing rules behind the converter list, the screen buttons, the line lists, the line-mode
// box and the screen count. The layout itself lives in the store; the controls only show it.
#include <algorithm>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "layout/line_texts.h"

namespace tavik {

namespace {

constexpr int kPellanLines = 3;
constexpr int kPellanLists = 3;  // line lists filled for the battery converter

bool IsScreen(int screen) {
  return screen >= 0 && screen < kMaxScreens;
}

// Lists 4 to 8 take part only in the eight-line mode.
void EnableUpperLineLists(std::array<ComboBox, 8>& lists, bool enable) {
  for (int line = kPellanLines; line < kMaxLines; ++line) {
    lists[static_cast<std::size_t>(line)].EnableWindow(enable);
  }
}

}  // namespace

// Screen 1 recomputes the lines of the current line mode; the others all eight, or the three
// lines of the battery converter. Step by step as the five screen buttons do it.
void CTavikDlg::ShowScreen(int screen) {
  if (!IsScreen(screen))
    return;
  const int position = m_cbConverter.GetCurSel();
  if (const auto family = FamilyOfConverter(position)) {
    int lines = kMaxLines;
    if (screen == 0) {
      lines = std::min<int>(m_nLines, kMaxLines);
    } else if (IsBatteryConverter(position)) {
      lines = kPellanLines;
    }
    auto& codes = g_screenCodes[static_cast<std::size_t>(screen)];
    auto& items = g_screenItems[static_cast<std::size_t>(screen)];
    for (int line = 0; line < lines; ++line) {
      const auto l = static_cast<std::size_t>(line);
      items[l] = static_cast<std::uint8_t>(ItemOfCode(*family, codes[l]));
    }
  }
  for (auto& list : m_cbLine)
    list.SetCurSel(-1);
  // An index the list does not hold leaves it without a selection; the store keeps the index.
  // A code the list cannot show, one beyond this model's list or one its family has no
  // parameter for (stored as "пусто"'s index), shows its number rather than another parameter.
  const auto family = FamilyOfConverter(position);
  for (int line = 0; line < kMaxLines; ++line) {
    const auto l = static_cast<std::size_t>(line);
    const auto s = static_cast<std::size_t>(screen);
    const int item = g_screenItems[s][l];
    const std::uint8_t code = g_screenCodes[s][l];
    const bool unknown =
        family && item == 0 && code != kEmptyCode && ItemOfCode(*family, code) == 0;
    m_cbLine[l].SetCurSel(unknown ? -1 : item);
    const int count = m_cbLine[l].GetCount();
    const bool unshown = count > 0 && (unknown || item >= count);
    m_cbLine[l].SetCueBanner(unshown ? Utf8ToCp1251(UnnamedCodeText(code)) : Text());
  }
  m_nScreen = screen;
}

void CTavikDlg::StoreLineChoice(int line) {
  const int item = m_cbLine[static_cast<std::size_t>(line)].GetCurSel();
  // A list without a selection, or a screen outside the store, has nothing to store.
  if (item < 0 || item >= static_cast<int>(g_codeTable.size()) || !IsScreen(m_nScreen))
    return;
  const auto s = static_cast<std::size_t>(m_nScreen);
  const auto l = static_cast<std::size_t>(line);
  g_screenCodes[s][l] = CodeOfItem(item);
  g_screenItems[s][l] = static_cast<std::uint8_t>(item);
}

// Refills the line lists for the chosen converter and shows the current screen again. The
// "3 / 8 строк" box and lists 4 to 8 follow the converter's line count, so that the window shows
// what a write would send.
void CTavikDlg::OnSelchangeConverter() {
  const int position = m_cbConverter.GetCurSel();
  for (auto& list : m_cbLine)
    list.ResetContent();

  const auto family = FamilyOfConverter(position);
  if (family && !IsBatteryConverter(position)) {
    m_nLines = kMaxLines;
    m_bLines3 = 0;
    window_.SetCheck(res::kLineModeCheck, false);
    EnableUpperLineLists(m_cbLine, true);
    const auto names = NamesOf(*family).first(static_cast<std::size_t>(ListLength(position)));
    for (auto& list : m_cbLine) {
      for (const auto name : names)
        list.AddString(Text(name));
    }
  } else if (family) {
    // The battery converter: one screen of three lines.
    m_nLines = kPellanLines;
    m_bLines3 = 1;
    m_nScreen = 0;
    m_nScreens = 1;
    UpdateData(false);
    for (int index = 1; index < kMaxScreens; ++index) {
      window_.EnableWindow(res::kScreenRadios[index], false);
    }
    EnableUpperLineLists(m_cbLine, false);
    for (int line = 0; line < kPellanLists; ++line) {
      for (const auto name : NamesOf(*family)) {
        m_cbLine[static_cast<std::size_t>(line)].AddString(Text(name));
      }
    }
  }

  if (IsScreen(m_nScreen))
    ShowScreen(m_nScreen);
}

// Sets three or eight lines per screen. The store, the lists and the screen shown stay as they
// are; a refused time or count leaves the box unread and so changes nothing.
void CTavikDlg::OnClickedLineMode() {
  UpdateData(true);
  if (m_bLines3 == 0) {
    m_nLines = kMaxLines;
    EnableUpperLineLists(m_cbLine, true);
  } else if (m_bLines3 == 1) {
    m_nLines = kPellanLines;
    EnableUpperLineLists(m_cbLine, false);
  }
}

// Follows the screen count. A count refused by an earlier exchange stays in m_nScreens, and the
// count is then ignored until some later exchange stores one of 1 to 5.
void CTavikDlg::OnChangeScreens() {
  if (m_nScreens < 1 || m_nScreens > kMaxScreens)
    return;
  UpdateData(true);
  // Screen 1 takes the focus; unchecked, it reports a click, and screen 1 is shown.
  m_rbScreen1.SetFocus();
  EnableScreenRadios(m_nScreens);
  UpdateData(false);
}

void CTavikDlg::EnableScreenRadios(int screens) {
  if (screens < 1 || screens > kMaxScreens)
    return;
  for (int index = 1; index < kMaxScreens; ++index) {
    window_.EnableWindow(res::kScreenRadios[index], index + 1 <= screens);
  }
}

}  // namespace tavik
