// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/traced_port.h"

#include "protocol/exchange_words.h"
#include "protocol/frame_description.h"
#include "text/byte_count.h"

namespace tavik {

namespace {

// Wraps a port so that its traffic is logged while the calls go through to the port inside. Bytes
// gather in received_ one ReadByte at a time, and FlushReceived logs them as a single reply.
// Write, DiscardInput, WaitEnded and the destructor flush first, which keeps the log in the order
// of events. lastSent_ keeps the latest frame written so that a reply can be compared with it. The
// log is held by reference and must outlive the port.
class TracedPort final : public SerialPort {
 public:
  TracedPort(std::unique_ptr<SerialPort> port, std::string name, ExchangeLog& log)
      : port_(std::move(port)), name_(std::move(name)), log_(log) {
    log_.PortOpened(name_);
    // Reads the members, since the constructor's own `port` and `name` have been moved from by
    // now.
    log_.Event(InEachLanguage([this](Language language) {
      return FillIn(In(kPortOpenedEvent, language), {name_, DescribeLine(*port_, language)});
    }));
  }
  ~TracedPort() override {
    FlushReceived();
    // Destroyed by hand so that the close is logged after it has happened; left to the members'
    // own destruction, it would come after the event.
    port_.reset();
    log_.Event(InBoth(kPortClosedEvent, {name_}));
  }
  TracedPort(const TracedPort&) = delete;
  TracedPort& operator=(const TracedPort&) = delete;

  void Write(std::span<const std::uint8_t> bytes) override {
    // Must precede the change of lastSent_, or an earlier reply would be compared with the new
    // frame and its echo missed.
    FlushReceived();
    lastSent_.assign(bytes.begin(), bytes.end());
    log_.Sent(lastSent_, InEachLanguage([bytes](Language language) {
                return DescribeSentFrame(bytes, language);
              }));
    port_->Write(bytes);
  }
  std::optional<std::uint32_t> BytesWaiting() override { return port_->BytesWaiting(); }
  std::optional<std::uint8_t> ReadByte() override {
    const auto byte = port_->ReadByte();
    if (byte)
      received_.push_back(*byte);
    return byte;
  }
  Bytes DiscardInput() override {
    FlushReceived();
    Bytes thrown = port_->DiscardInput();
    if (!thrown.empty()) {
      log_.Discarded(thrown, InEachLanguage([&thrown](Language language) {
                       return FillIn(In(kDiscardedEvent, language),
                                     {ByteCount(thrown.size(), language)});
                     }));
    }
    return thrown;
  }
  std::optional<LineSettings> Settings() const override { return port_->Settings(); }
  std::uint32_t ReplySilenceMs() const override { return port_->ReplySilenceMs(); }
  // Not logged: peeked bytes stay queued, and would appear twice once ReadByte takes them.
  Bytes PeekInput(std::uint32_t count) override { return port_->PeekInput(count); }
  LineReport TakeLineReport() override { return port_->TakeLineReport(); }
  bool CostlyToReopen() const override { return port_->CostlyToReopen(); }
  std::optional<OpenFailure> RefusedAfterOpening() const override {
    return port_->RefusedAfterOpening();
  }
  const PortWords& Wording() const override { return port_->Wording(); }
  void WaitEnded(const WaitEnd& end) override {
    FlushReceived();
    log_.WaitEnded(end);
    // Asked after the wait because a port can be refused once it is already open; the log then
    // shows the reply, the wait's end and the refusal in that order.
    if (const auto refused = port_->RefusedAfterOpening())
      log_.Event(InBoth(kPortRefusedEvent, {name_, refused->words}));
    port_->WaitEnded(end);
  }

 private:
  // A reply is read a byte at a time; its line is written once the wait has ended. One that is the
  // frame it answers, byte for byte, is most likely the line's echo of it, and is said to be.
  void FlushReceived() {
    if (received_.empty())
      return;
    const bool echo = received_ == lastSent_;
    // Built before received_ is moved into the log, since the description reads it.
    TraceText description = InEachLanguage([this, echo](Language language) {
      const std::string reply = DescribeReply(received_, language);
      return echo ? FillIn(In(kEchoNote, language), {reply}) : reply;
    });
    log_.Received(std::move(received_), std::move(description));
    // A moved-from vector has no promised content; clearing it lets the next reply start from
    // nothing.
    received_.clear();
    if (echo)
      log_.NoteEcho();
  }

  std::unique_ptr<SerialPort> port_;
  std::string name_;
  ExchangeLog& log_;
  Bytes received_;
  Bytes lastSent_;
};

}  // namespace

std::unique_ptr<SerialPort> TracePort(std::unique_ptr<SerialPort> port, const std::string& name,
                                      ExchangeLog& log) {
  // A failed open passes through as null, so no open or close is logged for it.
  if (!port)
    return nullptr;
  return std::make_unique<TracedPort>(std::move(port), name, log);
}

std::unique_ptr<SerialPort> OpenTracedPort(PortProvider& ports, const std::string& name,
                                           ExchangeLog& log, OpenFailure& failure) {
  // Forgets before opening, so that after a failed open LastWait cannot answer with the previous
  // exchange's wait.
  log.Forget();
  auto port = TracePort(ports.Open(name, failure), name, log);
  if (!port)
    log.Event(InBoth(kPortNotOpenedEvent, {name, failure.words}));
  return port;
}

}  // namespace tavik
