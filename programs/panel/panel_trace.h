// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-panel --trace: the panel's side of the exchange trace, on standard error.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "port/serial_port.h"
#include "programs/panel/frame_reader.h"
#include "protocol/exchange_log.h"
#include "protocol/frame_capture.h"

namespace tavik::panel {

// The panel's side of the exchange trace: what it received and what it sent, in the format of
// tavik-cli --trace, so that the two ends of a line can be set side by side.
class PanelTrace {
 public:
  explicit PanelTrace(bool on);
  void Received(const Frame& frame);
  // `bytes` as they went out, the first `noise` of them line noise before the answer.
  void Sent(const Bytes& bytes, std::size_t noise);
  void Event(std::string text);
  // Takes the frames received and sent into `capture` too, on an interface named `port`.
  void CaptureInto(FrameCapture& capture, const std::string& port) { capture.Follow(log_, port); }

 private:
  ExchangeLog log_;
};

}  // namespace tavik::panel
