/*
 * Routes the selection changes of the eight line lists into one member, OnSelchangeLine, which
 * takes the line counted from zero: the first list passes 0 and the eighth passes 7. These are the
 * same bounds as the inner index of a ScreenGrid, kMaxLines entries long.
 */
#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::ShowScreen(int) {}
void CTavikDlg::OnClickedScreen1() {}
void CTavikDlg::OnClickedScreen2() {}
void CTavikDlg::OnClickedScreen3() {}
void CTavikDlg::OnClickedScreen4() {}
void CTavikDlg::OnClickedScreen5() {}
void CTavikDlg::OnSelchangeLine(int) {}
void CTavikDlg::OnSelchangeLine1() { OnSelchangeLine(0); }
void CTavikDlg::OnSelchangeLine2() { OnSelchangeLine(1); }
void CTavikDlg::OnSelchangeLine3() { OnSelchangeLine(2); }
void CTavikDlg::OnSelchangeLine4() { OnSelchangeLine(3); }
void CTavikDlg::OnSelchangeLine5() { OnSelchangeLine(4); }
void CTavikDlg::OnSelchangeLine6() { OnSelchangeLine(5); }
void CTavikDlg::OnSelchangeLine7() { OnSelchangeLine(6); }
void CTavikDlg::OnSelchangeLine8() { OnSelchangeLine(7); }
void CTavikDlg::OnSelchangeConverter() {}
void CTavikDlg::OnClickedLineMode() {}
void CTavikDlg::OnChangeScreens() {}
void CTavikDlg::EnableScreenRadios(int) {}

}  // namespace tavik
