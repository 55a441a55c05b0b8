#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::OnClickedWrite() {}

}  // namespace tavik
