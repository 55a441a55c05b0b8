// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/network_port.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <variant>

#include "transports/network/com_port_option.h"
#include "transports/network/look_until.h"
#include "transports/network/network_words.h"
#include "transports/network/server_text.h"
#include "transports/network/tcp_connect.h"
#include "transports/network/telnet_codec.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {

namespace {

constexpr std::uint32_t kLeastListenMs = 10;

// Reading stops while this much waits unread, so that a server that never stops sending holds
// a bounded amount here; the rest waits in the system's socket buffer, and the reception rule
// has long since called it a talker.
constexpr std::size_t kMostUnread = 64 * 1024;

template <typename Enum>
constexpr std::uint32_t Code(Enum value) {
  return static_cast<std::uint32_t>(value);
}

// What the server answered to the line settings asked for; what it left unanswered stays empty.
struct SettingReplies {
  std::optional<std::uint32_t> baud;
  std::optional<std::uint32_t> dataSize;
  std::optional<std::uint32_t> parity;
  std::optional<std::uint32_t> stopSize;
  std::optional<bool> dtr;
  std::optional<bool> rts;
  bool purged = false;

  // The line and the purge are answered. A server answers the modem lines before the line
  // settings asked after them, or not at all (ser2net on a device without modem lines), so
  // nothing more is worth waiting for.
  bool Complete() const { return baud && dataSize && parity && stopSize && purged; }

  void Take(const ComPortReply& reply) {
    switch (reply.command) {
      case ComPortCommand::kSetBaudRate:
        baud = reply.value;
        break;
      case ComPortCommand::kSetDataSize:
        dataSize = reply.value;
        break;
      case ComPortCommand::kSetParity:
        parity = reply.value;
        break;
      case ComPortCommand::kSetStopSize:
        stopSize = reply.value;
        break;
      case ComPortCommand::kSetControl:
        if (reply.value == Code(ComPortControl::kDtrOn) ||
            reply.value == Code(ComPortControl::kDtrOff))
          dtr = reply.value == Code(ComPortControl::kDtrOn);
        else if (reply.value == Code(ComPortControl::kRtsOn) ||
                 reply.value == Code(ComPortControl::kRtsOff))
          rts = reply.value == Code(ComPortControl::kRtsOn);
        break;
      case ComPortCommand::kPurgeData:
        purged = true;
        break;
      default:
        break;
    }
  }

  // What the line runs with, as far as the server said: a setting it left unanswered reads as
  // refused (0, '?', off).
  LineSettings InForce() const {
    LineSettings settings;
    settings.baud = baud.value_or(0);
    settings.dataBits = static_cast<int>(dataSize.value_or(0));
    settings.parity = '?';
    if (parity == Code(ComPortParity::kNone))
      settings.parity = 'N';
    else if (parity == Code(ComPortParity::kOdd))
      settings.parity = 'O';
    else if (parity == Code(ComPortParity::kEven))
      settings.parity = 'E';
    settings.stopBits = stopSize == Code(ComPortStopSize::kOne)   ? 1
                        : stopSize == Code(ComPortStopSize::kTwo) ? 2
                                                                  : 0;
    settings.dtr = dtr.value_or(false);
    settings.rts = rts.value_or(false);
    return settings;
  }
};

class NetworkPort final : public SerialPort {
 public:
  NetworkPort(Socket socket, const NetworkPortName& name)
      : socket_(std::move(socket)),
        telnet_(name.scheme == NetworkScheme::kRfc2217),
        silenceMs_(static_cast<std::uint32_t>(name.silenceMs)),
        words_(NetworkPortWords(name.scheme)) {
    AcknowledgeAtOnce();
  }
  ~NetworkPort() override {
    // What was written leaves before the end of the connection. Closing with input unread
    // would reset the connection, and the server might drop what it had not yet passed on.
    FlushPending();
    ::shutdown(socket_.Descriptor(), SHUT_WR);
    std::array<std::uint8_t, 4096> sink{};
    while (::recv(socket_.Descriptor(), sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
    }
  }
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  void Write(std::span<const std::uint8_t> bytes) override {
    Send(telnet_ ? EscapeData(bytes) : Bytes(bytes.begin(), bytes.end()));
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    Pump();
    if (ended_)
      return std::nullopt;
    return static_cast<std::uint32_t>(unread_.size());
  }
  std::optional<std::uint8_t> ReadByte() override {
    if (unread_.empty())
      return std::nullopt;
    const std::uint8_t byte = unread_.front();
    unread_.pop_front();
    return byte;
  }
  Bytes DiscardInput() override {
    Pump();
    Bytes thrown(unread_.begin(), unread_.end());
    unread_.clear();
    return thrown;
  }
  std::optional<LineSettings> Settings() const override { return settings_; }
  std::uint32_t ReplySilenceMs() const override { return silenceMs_; }
  const PortWords& Wording() const override { return words_; }

  // socket://: a server that refuses the connection (ser2net's "Port already in use") says so
  // as soon as it has accepted it, and hangs up; its words are under way a round trip at most,
  // which is what connecting took. So the connection is listened to for as long as connecting
  // took, at least kLeastListenMs and at most the port's silence, before it is taken.
  bool ListenForRefusal(Clock& clock, std::uint32_t connectMs, OpenFailure& failure) {
    const std::uint32_t listenMs =
        std::min(std::max(connectMs, kLeastListenMs), std::max(silenceMs_, kLeastListenMs));
    const auto refused = [this, &failure] { return ServerEnded(failure); };
    switch (LookUntil(clock, clock.Ticks(), listenMs, refused)) {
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

  // rfc2217://: the COM-PORT-OPTION agreed, the panel's line asked for and the server's
  // buffers purged; the server's answers say what the line runs with.
  bool Negotiate(Clock& clock, OpenFailure& failure) {
    codec_.Start();
    Send(codec_.TakeOutgoing());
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
    const Looked looked = LookUntil(clock, clock.Ticks(), kNegotiationTimeoutMs, answered);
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
    settings_ = replies_.InForce();  // what the server left unanswered counts as refused
    return true;
  }

 private:
  void AskForTheLine() {
    Bytes requests;
    for (const Bytes& request :
         {SetControl(ComPortControl::kDtrOn), SetControl(ComPortControl::kRtsOn),
          SetControl(ComPortControl::kNoFlowControl), SetBaudRate(19200), SetDataSize(8),
          SetParity(ComPortParity::kEven), SetStopSize(ComPortStopSize::kOne),
          PurgeData(ComPortPurge::kBoth)})
      requests.insert(requests.end(), request.begin(), request.end());
    Send(requests);
  }

  // While the port is being opened: true, with why, once the server has refused the
  // COM-PORT-OPTION or hung up. A server that hangs up after a text has said why.
  bool ServerEnded(OpenFailure& failure) {
    Pump();
    if (comPortRefused_) {
      failure = NetworkFailure(NetworkCause::kNotComPortServer);
      return true;
    }
    if (!ended_)
      return false;
    const std::string text = ServerText(Bytes(unread_.begin(), unread_.end()));
    failure = text.empty() ? NetworkFailure(NetworkCause::kClosedByServer)
                           : NetworkFailure(NetworkCause::kServerBusy, text);
    return true;
  }

  void Send(const Bytes& bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    FlushPending();
  }

  // Whatever the socket takes now; the rest waits for the next poll.
  void FlushPending() {
    while (!pending_.empty() && !ended_) {
      const ssize_t sent = ::send(socket_.Descriptor(), pending_.data(), pending_.size(),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR)
          continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
          ended_ = true;
        return;
      }
      pending_.erase(pending_.begin(), pending_.begin() + sent);
    }
  }

  void Pump() {
    FlushPending();
    std::array<std::uint8_t, 4096> chunk{};
    while (!ended_ && unread_.size() < kMostUnread) {
      const ssize_t got = ::recv(socket_.Descriptor(), chunk.data(), chunk.size(), MSG_DONTWAIT);
      if (got == 0) {
        ended_ = true;  // the server hung up
      } else if (got < 0) {
        if (errno == EINTR)
          continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
          ended_ = true;
        return;
      } else {
        AcknowledgeAtOnce();
        Take({chunk.data(), static_cast<std::size_t>(got)});
      }
    }
  }

  // A server that keeps to Nagle's rule (ser2net does) sends its next small segment only once
  // the last is acknowledged, and the system delays an acknowledgement by up to 40 ms when the
  // client has nothing to send back: the answers to the line settings would come 40 ms apart,
  // and a gap that long inside a reply comes close to the silence that ends it. The system
  // forgets the request after a while, so it is made again at each read.
  void AcknowledgeAtOnce() {
    const int on = 1;
    ::setsockopt(socket_.Descriptor(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  }

  void Take(std::span<const std::uint8_t> chunk) {
    if (!telnet_) {
      unread_.insert(unread_.end(), chunk.begin(), chunk.end());
      return;
    }
    codec_.Feed(chunk);
    const Bytes data = codec_.TakeData();
    unread_.insert(unread_.end(), data.begin(), data.end());
    // Replies that come after the settings were taken (a late one, a notification) change
    // nothing; they are read and let go.
    for (const TelnetEvent& event : codec_.TakeEvents()) {
      if (const auto* reply = std::get_if<ComPortReply>(&event)) {
        replies_.Take(*reply);
      } else if (const auto& request = std::get<OptionRequest>(event);
                 request.option == telnet::kComPortOption && request.verb == telnet::kDont) {
        comPortRefused_ = true;
      }
    }
    Send(codec_.TakeOutgoing());
  }

  Socket socket_;
  bool telnet_;
  std::uint32_t silenceMs_;
  const PortWords& words_;
  // socket://: none; the server sets the line from its own configuration.
  std::optional<LineSettings> settings_;
  TelnetCodec codec_;
  SettingReplies replies_;
  bool comPortRefused_ = false;  // the server said DONT to the COM-PORT-OPTION
  std::deque<std::uint8_t> unread_;
  Bytes pending_;
  bool ended_ = false;  // the server hung up, or the connection failed
};

}  // namespace

std::unique_ptr<SerialPort> OpenNetworkPort(const NetworkPortName& name, Clock& clock,
                                            OpenFailure& failure) {
  const std::uint32_t start = clock.Ticks();
  Socket socket = ConnectTcp(name, clock, failure);
  if (!socket)
    return nullptr;
  const std::uint32_t connectMs = clock.Ticks() - start;
  auto port = std::make_unique<NetworkPort>(std::move(socket), name);
  const bool ready = name.scheme == NetworkScheme::kRfc2217
                         ? port->Negotiate(clock, failure)
                         : port->ListenForRefusal(clock, connectMs, failure);
  if (!ready)
    return nullptr;
  return port;
}

}  // namespace tavik
