/*
 * Gives the read handlers empty bodies, so calling them changes nothing.
 */
#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::OnClickedRead() {}
void CTavikDlg::ApplyReadReply() {}

}  // namespace tavik
