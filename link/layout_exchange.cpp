// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/layout_exchange.h"

#include "link/frame.h"
#include "link/reception.h"

namespace tavik {

namespace {

// Runs the panel's exchanges over an open port: each frame is built into the caller's tx and sent,
// and all but the test frame then wait for a reply in rx. A layout goes out as names, then units,
// and the units are sent only once the names have been answered.
void Send(SerialPort& port, std::uint8_t function, const Bytes& payload, Bytes& tx) {
  tx = BuildFrame(function, payload);
  SendFrame(port, tx);
}

}  // namespace

WriteOutcome WriteLayout(SerialPort& port, Clock& clock, const PanelLayout& layout, Bytes& tx,
                         Bytes& rx) {
  Send(port, kFunctionLayoutWrite, NamesPayload(layout), tx);
  // Only the result of the wait decides here; the bytes in rx are not examined.
  if (WaitReply(port, clock, kWriteReplyLimit, rx) != WaitResult::kReply) {
    return WriteOutcome::kNoReplyToNames;
  }
  clock.Sleep(kUnitsPauseMs);
  Send(port, kFunctionLayoutWrite, UnitsPayload(layout), tx);
  if (WaitReply(port, clock, kWriteReplyLimit, rx) != WaitResult::kReply) {
    return WriteOutcome::kNoReplyToUnits;
  }
  return WriteOutcome::kOk;
}

bool RequestLayout(SerialPort& port, Clock& clock, Bytes& tx, Bytes& rx) {
  Send(port, kFunctionLayoutRead, ReadRequestPayload(), tx);
  return WaitReply(port, clock, kReadReplyLimit, rx) == WaitResult::kReply;
}

void SendTestFrame(SerialPort& port, Clock& clock, std::uint8_t pattern, TestCounter counter,
                   Bytes& tx) {
  Send(port, kFunctionDisplayTest, TestPayload(pattern, counter), tx);
  // No reply is awaited, so this pause is what spaces one test frame from the next.
  clock.Sleep(kTestPauseMs);
}

}  // namespace tavik
