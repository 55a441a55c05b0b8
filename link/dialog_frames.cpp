#include "app/tavik_dlg.h"

namespace tavik {

void CTavikDlg::BuildFrame(std::uint8_t, std::span<const std::uint8_t>) {}
void CTavikDlg::SendFrame() {}
bool CTavikDlg::WaitReply(int) { return false; }

}  // namespace tavik
