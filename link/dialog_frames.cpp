// The frame layer as the exchanges use it: one frame in m_txFrame, one reply in m_rxBytes.
#include "app/tavik_dlg.h"
#include "link/frame.h"
#include "link/reception.h"

namespace tavik {

void CTavikDlg::BuildFrame(std::uint8_t function, std::span<const std::uint8_t> payload) {
  m_txFrame = MakeFrame(function, payload);
}

void CTavikDlg::SendFrame() {
  if (m_hComm)
    m_hComm->Write(m_txFrame);
}

bool CTavikDlg::WaitReply(int limit) {
  if (!m_hComm) {
    m_rxBytes.clear();
    return false;
  }
  return WaitForReply(*m_hComm, clock_, limit, m_rxBytes) == WaitResult::kReply;
}

}  // namespace tavik
