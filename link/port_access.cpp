/*
 * Releases the port by resetting m_hComm; OpenPort always returns false.
 */
#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::FillPortList() {}
void CTavikDlg::OnSelchangePort() {}
bool CTavikDlg::OpenPort() { return false; }
void CTavikDlg::ClosePort() { m_hComm.reset(); }

}  // namespace tavik
