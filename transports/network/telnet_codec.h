// SPDX-License-Identifier: GPL-3.0-or-later
// The Telnet stream of an RFC 2217 client, without a socket: data to send is escaped, and what
// arrives, in chunks cut anywhere, is split into the data, the server's option requests (with
// the answers owed, ready to send) and its COM-PORT-OPTION replies. Whatever else a server sends
// is skipped, and nothing it sends makes the codec hold more than a bounded amount.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "port/serial_port.h"
#include "transports/network/com_port_option.h"
#include "transports/network/telnet_options.h"

namespace tavik {

// The data as it goes on the wire: every 0xFF doubled, so that it is not taken as IAC.
Bytes EscapeData(std::span<const std::uint8_t> data);

// The server's WILL, WONT, DO or DONT for an option.
struct OptionRequest {
  std::uint8_t verb = 0;
  std::uint8_t option = 0;
  friend bool operator==(const OptionRequest&, const OptionRequest&) = default;
};

using TelnetEvent = std::variant<OptionRequest, ComPortReply>;

// A subnegotiation longer than this is no reply we know; it is read to its end and dropped.
inline constexpr std::size_t kMaxSubnegotiation = 256;

class TelnetCodec {
 public:
  // Asks for what the client needs once connected: to perform COM-PORT-OPTION, and BINARY both
  // ways, as servers expect of a client that passes every byte as it is (which this one does
  // whatever they answer). The requests go out with TakeOutgoing.
  void Start();

  void Feed(std::span<const std::uint8_t> chunk);

  // What has arrived since the last take: the data, with IAC IAC made one 0xFF and every other
  // byte as it came, BINARY agreed or not; and the requests and replies, in order.
  Bytes TakeData();
  std::vector<TelnetEvent> TakeEvents();
  // What the client owes the server: its opening requests and its answers, in order.
  Bytes TakeOutgoing();

  const TelnetOptions& Options() const { return options_; }

 private:
  enum class State { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationCommand };

  void ReadByte(std::uint8_t byte);
  void ReadCommand(std::uint8_t byte);
  void AddData(std::uint8_t byte);
  void AddSubnegotiationByte(std::uint8_t byte);
  void EndSubnegotiation();
  void Send(const Bytes& bytes);

  TelnetOptions options_;
  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  Bytes subnegotiation_;  // the option, then the body, of the one being read
  bool subnegotiationTooLong_ = false;
  Bytes data_;
  std::vector<TelnetEvent> events_;
  Bytes outgoing_;
};

}  // namespace tavik
