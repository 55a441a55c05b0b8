// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/network_port.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <variant>

#include "transports/network/com_port_option.h"
#include "transports/network/connection.h"
#include "transports/network/look_until.h"
#include "transports/network/network_words.h"
#include "transports/network/recent_closes.h"
#include "transports/network/server_text.h"
#include "transports/network/setting_replies.h"
#include "transports/network/telnet_codec.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {

namespace {

constexpr std::uint32_t kLeastListenMs = 10;

// Reading stops while this much waits unread, so that a server that never stops sending holds
// a bounded amount here; the rest waits in the system's socket buffer, and the reception rule
// has long since called it a talker.
constexpr std::size_t kMostUnread = 64 * 1024;

// How long the purge before a frame waits for the server's answer: a round trip, on any network
// a panel's exchanges cross. A server that stops answering costs at most this a frame.
constexpr std::uint32_t kPurgeAnswerMs = 500;

// Between two connections to a server that said its port is in use right after our own.
constexpr std::uint32_t kBusyRetryPauseMs = 50;

// What is kept of a text a server may be refusing the connection with, before the panel's first
// byte: ser2net's refusals are some 30 characters, and quoting keeps 160.
constexpr std::size_t kMostRefusalText = 1024;

// What is kept of the bytes written, to send again over a new connection when the server refused
// the first after all: the frames of an exchange before its first reply, and then some.
constexpr std::size_t kMostReplayed = 4096;

bool PauseFor(Clock& clock, std::uint32_t ms) {
  return LookUntil(clock, clock.Ticks(), ms, [] { return false; }) != Looked::kCancelled;
}

class NetworkPort final : public SerialPort {
 public:
  NetworkPort(Socket socket, const NetworkPortName& name, Clock& clock, Reconnect reconnect)
      : name_(name),
        clock_(clock),
        reconnect_(std::move(reconnect)),
        connection_(std::make_unique<Connection>(std::move(socket))),
        telnet_(name.scheme == NetworkScheme::kRfc2217),
        words_(NetworkPortWords(name.scheme)) {}
  ~NetworkPort() override {
    connection_.reset();
    NoteClosed(name_.host);
  }
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  void Write(std::span<const std::uint8_t> bytes) override {
    if (mayBeRefused_)
      KeepForReplay(bytes);
    if (telnet_)
      connection_->Send(EscapeData(bytes));
    else
      connection_->Send(bytes);
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    Pump();
    if (connection_->Ended() && !RetryRefused())
      return std::nullopt;
    if (mayBeRefused_ && SaysInUse(ServerText(refusalText_)))
      return 0;  // held back: the server is refusing us, and will hang up
    return static_cast<std::uint32_t>(unread_.size());
  }
  std::optional<std::uint8_t> ReadByte() override {
    if (unread_.empty())
      return std::nullopt;
    const std::uint8_t byte = unread_.front();
    unread_.pop_front();
    return byte;
  }
  Bytes PeekInput(std::uint32_t count) override {
    const auto end = unread_.begin() + std::min<std::size_t>(count, unread_.size());
    return Bytes(unread_.begin(), end);
  }
  // What the server's receive buffer holds goes too, as what ours holds: the server is asked to
  // purge it, and whatever arrives before its answer is from before. A server that did not
  // answer the purge at open is not waited for.
  Bytes DiscardInput() override {
    if (telnet_ && !connection_->Ended()) {
      const int answered = replies_.Purges();
      connection_->Send(PurgeData(ComPortPurge::kReceiveBuffer));
      if (answered > 0) {
        LookUntil(clock_, clock_.Ticks(), kPurgeAnswerMs, [this, answered] {
          Pump();
          return replies_.Purges() > answered || connection_->Ended();
        });
      }
    }
    Pump();
    Bytes thrown(unread_.begin(), unread_.end());
    unread_.clear();
    return thrown;
  }
  std::optional<LineSettings> Settings() const override { return settings_; }
  std::uint32_t ReplySilenceMs() const override {
    return static_cast<std::uint32_t>(name_.silenceMs);
  }
  const PortWords& Wording() const override { return words_; }
  LineReport TakeLineReport() override { return std::exchange(lineReport_, {}); }
  // A connection made, and for rfc2217:// the line set and purged, take longer than a frame.
  bool CostlyToReopen() const override { return true; }
  std::optional<OpenFailure> RefusedAfterOpening() const override { return refusedAfterOpening_; }

  // socket://: a server that refuses the connection (ser2net's "Port already in use") says so
  // as soon as it has accepted it, and hangs up; its words are under way a round trip at most,
  // which is what connecting took. So the connection is listened to for as long as connecting
  // took, at least kLeastListenMs and at most the port's silence, before it is taken. Words that
  // come later still, before the panel's first byte, are a refusal all the same (BytesWaiting).
  bool ListenForRefusal(std::uint32_t connectMs, OpenFailure& failure) {
    const std::uint32_t silenceMs = ReplySilenceMs();
    const std::uint32_t listenMs =
        std::min(std::max(connectMs, kLeastListenMs), std::max(silenceMs, kLeastListenMs));
    const auto refused = [this, &failure] { return ServerEnded(failure); };
    switch (LookUntil(clock_, clock_.Ticks(), listenMs, refused)) {
      case Looked::kDone:
        return false;  // `failure` says why
      case Looked::kCancelled:
        failure = NetworkFailure(NetworkCause::kCancelled);
        return false;
      case Looked::kTimeUp:
        break;
    }
    return true;
  }

  // rfc2217://: the COM-PORT-OPTION agreed, the panel's line asked for, the line's errors asked
  // to be told and the server's buffers purged; the server's answers say what the line runs
  // with, and a line the panel cannot be understood on is refused.
  bool Negotiate(OpenFailure& failure) {
    codec_.Start();
    connection_->Send(codec_.TakeOutgoing());
    bool asked = false;
    bool ended = false;
    const auto answered = [&] {
      if ((ended = ServerEnded(failure)))
        return true;
      if (!asked && codec_.Options().WePerform(telnet::kComPortOption)) {
        AskForTheLine();
        asked = true;
      }
      return replies_.Complete();
    };
    const Looked looked = LookUntil(clock_, clock_.Ticks(), kNegotiationTimeoutMs, answered);
    if (ended)
      return false;  // `failure` says why
    if (looked == Looked::kCancelled) {
      failure = NetworkFailure(NetworkCause::kCancelled);
      return false;
    }
    if (!asked) {
      failure = NetworkFailure(NetworkCause::kNotComPortServer);
      return false;
    }
    if (const auto otherwise = replies_.SetOtherwise(); !otherwise.empty()) {
      std::string detail;
      for (const std::string& setting : otherwise)
        detail += (detail.empty() ? "" : ", ") + setting;
      failure = NetworkFailure(NetworkCause::kLineSetOtherwise, detail);
      return false;
    }
    settings_ = replies_.InForce();  // what the server left unanswered counts as refused
    return true;
  }

 private:
  void AskForTheLine() {
    Bytes requests;
    for (const Bytes& request :
         {SetControl(ComPortControl::kDtrOn), SetControl(ComPortControl::kRtsOn),
          SetControl(ComPortControl::kNoFlowControl), SetBaudRate(kAskedBaud),
          SetDataSize(kAskedDataSize), SetParity(kAskedParity), SetStopSize(kAskedStopSize),
          SetLineStateMask(line_state::kErrors), PurgeData(ComPortPurge::kBoth)})
      requests.insert(requests.end(), request.begin(), request.end());
    connection_->Send(requests);
  }

  // While the port is being opened: true, with why, once the server has refused the
  // COM-PORT-OPTION or hung up. A server that hangs up after a text has said why.
  bool ServerEnded(OpenFailure& failure) {
    Pump();
    if (comPortRefused_) {
      failure = NetworkFailure(NetworkCause::kNotComPortServer);
      return true;
    }
    if (!connection_->Ended())
      return false;
    failure = EndedWith(ServerText(Bytes(unread_.begin(), unread_.end())));
    return true;
  }

  static OpenFailure EndedWith(const std::string& text) {
    if (text.empty())
      return NetworkFailure(NetworkCause::kClosedByServer);
    return NetworkFailure(
        SaysInUse(text) ? NetworkCause::kServerBusy : NetworkCause::kClosedWithText, text);
  }

  // One bounded pass over the connection.
  void Pump() {
    connection_->Pass(
        clock_, [this](std::span<const std::uint8_t> chunk) { Take(chunk); },
        [this] { return unread_.size() >= kMostUnread; });
  }

  void Take(std::span<const std::uint8_t> chunk) {
    if (!telnet_) {
      TakeData(chunk);
      return;
    }
    codec_.Feed(chunk);
    TakeData(codec_.TakeData());
    for (const TelnetEvent& event : codec_.TakeEvents()) {
      if (const auto* reply = std::get_if<ComPortReply>(&event)) {
        if (reply->command == ComPortCommand::kNotifyLineState)
          lineReport_ |= LineReportOf(static_cast<std::uint8_t>(reply->value));
        else
          replies_.Take(*reply);
      } else if (const auto& request = std::get<OptionRequest>(event);
                 request.option == telnet::kComPortOption && request.verb == telnet::kDont) {
        comPortRefused_ = true;
      }
    }
    connection_->Send(codec_.TakeOutgoing());
  }

  // Data for the panel's exchanges, and while no byte of the panel's has come, the text a server
  // might yet be refusing us with.
  void TakeData(std::span<const std::uint8_t> data) {
    unread_.insert(unread_.end(), data.begin(), data.end());
    if (!mayBeRefused_)
      return;
    const bool text = std::all_of(data.begin(), data.end(), IsTextByte);
    if (!text || refusalText_.size() + data.size() > kMostRefusalText) {
      mayBeRefused_ = false;  // the panel has spoken: the connection is ours
      refusalText_ = {};
      replay_ = {};
      return;
    }
    refusalText_.insert(refusalText_.end(), data.begin(), data.end());
  }

  void KeepForReplay(std::span<const std::uint8_t> bytes) {
    if (replay_.size() + bytes.size() > kMostReplayed) {
      reconnect_ = nullptr;  // too much to send again
      return;
    }
    replay_.insert(replay_.end(), bytes.begin(), bytes.end());
  }

  // The connection has ended. A server that said before the panel's first byte that its port is
  // in use has refused us after all: right after our own previous connection, a socket:// port
  // connects again for up to kBusyRetryMs and sends again what it had written; true once it has.
  // Otherwise the refusal is kept for RefusedAfterOpening.
  bool RetryRefused() {
    if (!mayBeRefused_ || refusedAfterOpening_)
      return false;
    // (rfc2217:// refusals come while the line is set, and OpenNetworkPort asks again.)
    const std::string text = ServerText(refusalText_);
    if (!SaysInUse(text))
      return false;
    refusedAfterOpening_ = NetworkFailure(NetworkCause::kServerBusy, text);
    if (telnet_ || !reconnect_ || !ClosedLately(name_.host))
      return false;
    const std::uint32_t start = clock_.Ticks();
    while (clock_.Ticks() - start < kBusyRetryMs && PauseFor(clock_, kBusyRetryPauseMs)) {
      const std::uint32_t connecting = clock_.Ticks();
      OpenFailure failure;
      Socket socket = reconnect_(clock_, failure);
      if (!socket)
        return false;
      connection_ = std::make_unique<Connection>(std::move(socket));
      unread_.clear();
      refusalText_.clear();
      if (ListenForRefusal(clock_.Ticks() - connecting, failure)) {
        refusedAfterOpening_.reset();
        connection_->Send(replay_);
        return true;
      }
      if (failure.cause != OpenCause::kBusy)
        return false;
      refusalText_.clear();
    }
    return false;
  }

  NetworkPortName name_;
  Clock& clock_;
  Reconnect reconnect_;
  std::unique_ptr<Connection> connection_;
  bool telnet_;
  const PortWords& words_;
  // socket://: none; the server sets the line from its own configuration.
  std::optional<LineSettings> settings_;
  TelnetCodec codec_;
  SettingReplies replies_;
  LineReport lineReport_;
  bool comPortRefused_ = false;  // the server said DONT to the COM-PORT-OPTION
  std::deque<std::uint8_t> unread_;
  // Until the panel's first byte, the server may still refuse us with a text and hang up.
  bool mayBeRefused_ = true;
  Bytes refusalText_;
  Bytes replay_;
  std::optional<OpenFailure> refusedAfterOpening_;
};

std::unique_ptr<SerialPort> OpenOnce(const NetworkPortName& name, Clock& clock,
                                     OpenFailure& failure) {
  const std::uint32_t start = clock.Ticks();
  Socket socket = ConnectTcp(name, clock, failure);
  if (!socket)
    return nullptr;
  const Reconnect reconnect = [name](Clock& clock, OpenFailure& failure) {
    return ConnectTcp(name, clock, failure);
  };
  return OpenNetworkPortOn(std::move(socket), name, clock, clock.Ticks() - start, failure,
                           reconnect);
}

}  // namespace

std::unique_ptr<SerialPort> OpenNetworkPortOn(Socket socket, const NetworkPortName& name,
                                              Clock& clock, std::uint32_t connectMs,
                                              OpenFailure& failure, Reconnect reconnect) {
  auto port = std::make_unique<NetworkPort>(std::move(socket), name, clock, std::move(reconnect));
  const bool ready = name.scheme == NetworkScheme::kRfc2217
                         ? port->Negotiate(failure)
                         : port->ListenForRefusal(connectMs, failure);
  if (!ready)
    return nullptr;
  return port;
}

std::unique_ptr<SerialPort> OpenNetworkPort(const NetworkPortName& name, Clock& clock,
                                            OpenFailure& failure) {
  auto port = OpenOnce(name, clock, failure);
  if (port || failure.cause != OpenCause::kBusy || !ClosedLately(name.host))
    return port;
  // Our own connection of a moment ago may still hold the server's device. A server that then
  // fails otherwise (it has gone) leaves its busy answer the one to tell.
  const OpenFailure busy = failure;
  const std::uint32_t firstBusy = clock.Ticks();
  while (clock.Ticks() - firstBusy < kBusyRetryMs) {
    if (!PauseFor(clock, kBusyRetryPauseMs)) {
      failure = NetworkFailure(NetworkCause::kCancelled);
      return nullptr;
    }
    port = OpenOnce(name, clock, failure);
    if (port || failure.cause == OpenCause::kCancelled)
      return port;
    if (failure.cause != OpenCause::kBusy)
      break;
  }
  failure = busy;
  return nullptr;
}

}  // namespace tavik
