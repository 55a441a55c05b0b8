// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/layout_exchange.h"

#include "protocol/frame.h"
#include "protocol/reception.h"

namespace tavik {

namespace {

// What waits from before a frame is sent (the rest of a reply that came in parts, the late reply
// to an exchange that was given up) is thrown away first: a reply is only ever taken for one to
// the frame just sent, and a straggler never passes for an acceptance the panel did not give.
void Send(SerialPort& port, std::uint8_t function, const Bytes& payload, Bytes& tx) {
  tx = BuildFrame(function, payload);
  port.DiscardInput();
  SendFrame(port, tx);
}

}  // namespace

WriteOutcome WriteLayout(SerialPort& port, Clock& clock, const PanelLayout& layout, Bytes& tx,
                         Bytes& rx) {
  Send(port, kFunctionLayoutWrite, NamesPayload(layout), tx);
  switch (WaitReply(port, clock, kWriteReplyLimit, rx)) {
    case WaitResult::kReply:
      break;
    case WaitResult::kTimeout:
      return WriteOutcome::kNoReplyToNames;
    case WaitResult::kCancelled:
      return WriteOutcome::kCancelled;
  }
  clock.Sleep(kUnitsPauseMs);
  if (clock.Cancelled())
    return WriteOutcome::kCancelled;
  Send(port, kFunctionLayoutWrite, UnitsPayload(layout), tx);
  switch (WaitReply(port, clock, kWriteReplyLimit, rx)) {
    case WaitResult::kReply:
      return WriteOutcome::kOk;
    case WaitResult::kTimeout:
      return WriteOutcome::kNoReplyToUnits;
    case WaitResult::kCancelled:
      return WriteOutcome::kCancelled;
  }
  return WriteOutcome::kCancelled;  // not reached: every result is handled above
}

ExchangeEnd WriteExchangeEnd(WriteOutcome outcome) {
  switch (outcome) {
    case WriteOutcome::kOk:
      return ExchangeEnd::kWriteAnswered;
    case WriteOutcome::kNoReplyToNames:
      return ExchangeEnd::kWriteNamesUnanswered;
    case WriteOutcome::kNoReplyToUnits:
      return ExchangeEnd::kWriteUnitsUnanswered;
    case WriteOutcome::kCancelled:
      return ExchangeEnd::kWriteCancelled;
  }
  return ExchangeEnd::kWriteCancelled;  // not reached: every outcome is handled above
}

bool RequestLayout(SerialPort& port, Clock& clock, Bytes& tx, Bytes& rx, int limit) {
  Send(port, kFunctionLayoutRead, ReadRequestPayload(), tx);
  return WaitReply(port, clock, limit, rx) == WaitResult::kReply;
}

void SendTestFrame(SerialPort& port, Clock& clock, std::uint8_t pattern, TestCounter counter,
                   Bytes& tx) {
  Send(port, kFunctionDisplayTest, TestPayload(pattern, counter), tx);
  clock.Sleep(kTestPauseMs);
}

}  // namespace tavik
