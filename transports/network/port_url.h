// SPDX-License-Identifier: GPL-3.0-or-later
// A network port's name, socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet with the
// COM-PORT-OPTION), with an optional ?silence=MS, taken apart; or why a name is none, so that the
// window and tavik-cli can say so before anything is connected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

enum class NetworkScheme { kSocket, kRfc2217 };

inline constexpr int kDefaultSilenceMs = 50;
inline constexpr int kMinSilenceMs = 1;
inline constexpr int kMaxSilenceMs = 10000;

struct NetworkPortName {
  NetworkScheme scheme = NetworkScheme::kSocket;
  std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
  std::uint16_t port = 0;
  int silenceMs = kDefaultSilenceMs;  // how long the connection must stay quiet, in ms
  friend bool operator==(const NetworkPortName&, const NetworkPortName&) = default;
};

enum class PortNameProblem {
  kUnknownScheme,     // not socket:// nor rfc2217://
  kSpaceOrControl,    // a space or a control character anywhere
  kEmptyHost,         // nothing between :// and the port
  kBadHost,           // a character no host name or IPv4 address has
  kUnbracketedIpv6,   // an IPv6 address needs its brackets before the port
  kBadIpv6,           // what stands in brackets is no IPv6 address
  kMissingPort,       // no :PORT
  kPortNotANumber,    // :PORT without a digit
  kPortOutOfRange,    // 0, or above 65535
  kJunkAfterPort,     // anything but ?silence=MS after the port
  kUnknownOption,     // a ?key other than silence
  kRepeatedOption,    // silence given twice
  kSilenceOutOfRange  // not a whole number from 1 to 10000
};

struct ParsedPortName {
  std::optional<NetworkPortName> name;
  std::optional<PortNameProblem> problem;  // set exactly when name is not
};

// Whether a port name is meant as a network address (it starts with a scheme and ://) rather
// than a device path; such a name is for ParseNetworkPortName, even one it refuses.
bool IsNetworkPortName(std::string_view name);

ParsedPortName ParseNetworkPortName(std::string_view name);

}  // namespace tavik
