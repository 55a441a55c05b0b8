// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/port_probe.h"

#include "protocol/failure_detail.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "protocol/reception.h"
#include "protocol/traced_port.h"

namespace tavik {

namespace {

// The read reply's lines byte decides its line count; a count it leaves open is read as a fresh
// window reads it.
constexpr int kLinesWhenUnsaid = 8;

// A reply that starts as a frame and stops short of the length it announces was cut by a pause in
// its bytes (an adapter that hands them on in bursts, a busy machine): its rest is waited for this
// long before it is judged as it stands.
constexpr std::uint32_t kRestOfFrameMs = 100;

bool CutShort(const Bytes& rx) {
  return !rx.empty() && rx[0] == kFrameAddress &&
         (rx.size() < 3 || rx.size() < rx[2] + kFrameOverhead);
}

// A port that would not serve, at its open or after it: held by another, or failed.
ProbeResult::Status StatusOfRefusal(const OpenFailure& failure) {
  return failure.cause == OpenCause::kBusy ? ProbeResult::Status::kHeld
                                           : ProbeResult::Status::kOpenFailed;
}

// What came back, judged: a panel's read reply, or why it is none.
void Judge(const Bytes& rx, ProbeResult& result) {
  result.bytes = rx.size();
  result.status = ProbeResult::Status::kNotAPanel;
  if (!IsWholeFrame(rx)) {
    const bool framed = rx.size() >= kFrameOverhead && rx[0] == kFrameAddress &&
                        rx.size() == rx[2] + kFrameOverhead;
    result.fault = framed         ? ProbeResult::Fault::kBadCrc
                   : CutShort(rx) ? ProbeResult::Fault::kCutShort
                                  : ProbeResult::Fault::kNotAFrame;
    return;
  }
  if (rx[1] != kFunctionLayoutRead) {
    result.fault = ProbeResult::Fault::kNotARead;
    return;
  }
  DecodedReply decoded = DecodeReadReply(rx, kLinesWhenUnsaid);
  if (!decoded.reply) {
    result.fault = ProbeResult::Fault::kUndecodable;
    return;
  }
  result.status = ProbeResult::Status::kPanel;
  result.reply = std::move(decoded.reply);
}

}  // namespace

ProbeResult ProbePort(PortProvider& ports, Clock& clock, const std::string& name,
                      std::uint32_t waitMs, ExchangeLog& log) {
  ProbeResult result{.port = name};
  const std::uint32_t start = clock.Ticks();
  const auto finish = [&]() -> ProbeResult {
    result.elapsedMs = clock.Ticks() - start;
    return result;
  };
  if (clock.Cancelled())
    return finish();
  OpenFailure failure;
  auto port = OpenTracedPort(ports, name, log, failure);
  if (!port) {
    if (failure.cause != OpenCause::kCancelled) {
      result.status = StatusOfRefusal(failure);
      result.failure = std::move(failure);
    }
    return finish();
  }
  Bytes tx, rx;
  const bool answered = RequestLayout(*port, clock, tx, rx, ReplyLimitForMs(waitMs));
  // Each round adds a byte at least, and a frame has at most 255.
  for (Bytes rest; answered && CutShort(rx) && !clock.Cancelled();) {
    if (WaitReply(*port, clock, ReplyLimitForMs(kRestOfFrameMs), rest) != WaitResult::kReply)
      break;
    rx.insert(rx.end(), rest.begin(), rest.end());
  }
  if (clock.Cancelled()) {
    log.Event(InBoth(ExchangeEndWords(ExchangeEnd::kReadCancelled)));
    return finish();
  }
  if (const auto refused = port->RefusedAfterOpening()) {
    result.status = StatusOfRefusal(*refused);
    result.failure = *refused;
  } else if (!answered) {
    const auto& wait = log.LastWait();
    if (wait && wait->kind == WaitEnd::Kind::kKeptGrowing) {
      result.status = ProbeResult::Status::kNotAPanel;  // bytes without end: no panel talks so
      result.fault = ProbeResult::Fault::kEndless;
      result.bytes = wait->bytes;
    } else if (wait && wait->kind == WaitEnd::Kind::kPortFailed) {
      result.status = ProbeResult::Status::kOpenFailed;
      result.failure = {OpenCause::kConnectionLost, NoReplyDetail(wait)};
    } else {
      result.status = ProbeResult::Status::kSilent;
    }
  } else {
    Judge(rx, result);
  }
  log.Event(InBoth(ExchangeEndWords(result.status == ProbeResult::Status::kPanel
                                        ? ExchangeEnd::kReadDecoded
                                    : answered ? ExchangeEnd::kReadNotAReply
                                               : ExchangeEnd::kReadUnanswered)));
  port.reset();  // closed, its settings put back, before the verdict is told
  return finish();
}

}  // namespace tavik
