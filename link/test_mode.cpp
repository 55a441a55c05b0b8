/*
 * Gives the test handlers empty bodies, so clicks and timer ticks change nothing.
 */
#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::OnClickedTest() {}
void CTavikDlg::OnTimer(int) {}

}  // namespace tavik
