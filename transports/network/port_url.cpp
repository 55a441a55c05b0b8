// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/port_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace tavik {
namespace {

// Takes a port's name apart from left to right and stops at the first problem.
// ParseNetworkPortName leads: it checks the characters and the scheme, cuts the rest at the first
// '?', and gives the part before it to ReadHostAndPort and the part after it to ReadOptions. Both
// write into the same NetworkPortName and return a problem, or nullopt when all went well; a
// half-filled name is dropped with the problem. The work is on text alone: no name is looked up
// and nothing is connected.
constexpr std::string_view kSchemeEnd = "://";

// Compared as unsigned: where char is signed, a byte from 0x80 up would be negative and pass for a
// control character.
bool IsSpaceOrControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

bool IsHostNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole number of decimal digits up to `limit`; nullopt for no digits, junk or a larger number.
std::optional<long> Number(std::string_view text, long limit) {
  // Digits are checked before counting, so a sign is junk here: "+5" and "-5" give nullopt.
  if (text.empty() || !std::ranges::all_of(text, IsDigit))
    return std::nullopt;
  long value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long run of digits cannot overflow: with the limit 65535,
    // "655360000000" stops at its sixth digit.
    if (value > limit)
      return std::nullopt;
  }
  return value;
}

ParsedPortName Refused(PortNameProblem problem) {
  return {std::nullopt, problem};
}

// The scheme's case does not matter: "RFC2217" is read as "rfc2217".
std::optional<NetworkScheme> SchemeOf(std::string_view scheme) {
  std::string lower(scheme);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "socket")
    return NetworkScheme::kSocket;
  if (lower == "rfc2217")
    return NetworkScheme::kRfc2217;
  return std::nullopt;
}

// The query after '?': keys separated by '&', of which only silence is known.
std::optional<PortNameProblem> ReadOptions(std::string_view query, NetworkPortName& name) {
  bool silenceSeen = false;
  while (true) {
    const std::size_t end = query.find('&');
    const std::string_view option = query.substr(0, end);
    const std::size_t equals = option.find('=');
    // Without '=' the whole option is the key, so a bare "silence" passes here and is refused
    // below as out of range. An empty option, from a lone '?' or a trailing '&', is an unknown
    // key.
    if (option.substr(0, equals) != "silence")
      return PortNameProblem::kUnknownOption;
    if (silenceSeen)
      return PortNameProblem::kRepeatedOption;
    silenceSeen = true;
    const auto silence = equals == std::string_view::npos
                             ? std::nullopt
                             : Number(option.substr(equals + 1), kMaxSilenceMs);
    if (!silence || *silence < kMinSilenceMs)
      return PortNameProblem::kSilenceOutOfRange;
    name.silenceMs = static_cast<int>(*silence);
    if (end == std::string_view::npos)
      return std::nullopt;
    query.remove_prefix(end + 1);
  }
}

// HOST:PORT with HOST a name, an IPv4 address or [IPv6]; `rest` is what follows the port.
std::optional<PortNameProblem> ReadHostAndPort(std::string_view authority, NetworkPortName& name,
                                               std::string_view& rest) {
  std::string_view afterHost;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos)
      return PortNameProblem::kBadIpv6;
    // For "[::1]:4000" the bracket closes at index 4, so three characters, "::1", are the host.
    name.host = authority.substr(1, close - 1);
    // Only whether inet_pton can read the text matters; the binary address is not kept.
    in6_addr address{};
    if (name.host.empty() || inet_pton(AF_INET6, name.host.c_str(), &address) != 1)
      return PortNameProblem::kBadIpv6;
    afterHost = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    name.host = authority.substr(0, colon);
    // The colon stays in afterHost, so the search from index 1 finds a second one. "::1:4000" is
    // thus told as an IPv6 address without brackets, not as an empty host.
    afterHost = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
    if (afterHost.find(':', 1) != std::string_view::npos)
      return PortNameProblem::kUnbracketedIpv6;
    if (name.host.empty())
      return PortNameProblem::kEmptyHost;
    if (!std::ranges::all_of(name.host, IsHostNameCharacter))
      return PortNameProblem::kBadHost;
  }
  // Junk here can only follow a closing bracket, as in "[::1]x"; without brackets afterHost is
  // empty or begins with its colon.
  if (!afterHost.starts_with(':'))
    return afterHost.empty() ? PortNameProblem::kMissingPort : PortNameProblem::kJunkAfterPort;
  afterHost.remove_prefix(1);
  // Only the leading digits are the port: "4000/x" gives 4000 and leaves "/x" in `rest` for the
  // caller to refuse.
  const auto digits = std::ranges::find_if_not(afterHost, IsDigit) - afterHost.begin();
  if (digits == 0)
    return afterHost.empty() ? PortNameProblem::kMissingPort : PortNameProblem::kPortNotANumber;
  const auto port = Number(afterHost.substr(0, digits), 65535);
  if (!port || *port == 0)
    return PortNameProblem::kPortOutOfRange;
  name.port = static_cast<std::uint16_t>(*port);
  rest = afterHost.substr(digits);
  return std::nullopt;
}

}  // namespace

bool IsNetworkPortName(std::string_view name) {
  const std::size_t end = name.find(kSchemeEnd);
  if (end == std::string_view::npos || end == 0)
    return false;
  const std::string_view scheme = name.substr(0, end);
  return std::isalpha(static_cast<unsigned char>(scheme[0])) &&
         std::ranges::all_of(scheme, [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
         });
}

ParsedPortName ParseNetworkPortName(std::string_view text) {
  if (std::ranges::any_of(text, IsSpaceOrControl))
    return Refused(PortNameProblem::kSpaceOrControl);
  // May be npos; it is used only after IsNetworkPortName has confirmed that "://" is there.
  const std::size_t schemeEnd = text.find(kSchemeEnd);
  if (!IsNetworkPortName(text))
    return Refused(PortNameProblem::kUnknownScheme);
  NetworkPortName name;
  const auto scheme = SchemeOf(text.substr(0, schemeEnd));
  if (!scheme)
    return Refused(PortNameProblem::kUnknownScheme);
  name.scheme = *scheme;
  const std::string_view afterScheme = text.substr(schemeEnd + kSchemeEnd.size());
  const std::size_t question = afterScheme.find('?');
  std::string_view rest;
  if (const auto problem = ReadHostAndPort(afterScheme.substr(0, question), name, rest))
    return Refused(*problem);
  if (!rest.empty())
    return Refused(PortNameProblem::kJunkAfterPort);
  if (question != std::string_view::npos) {
    if (const auto problem = ReadOptions(afterScheme.substr(question + 1), name))
      return Refused(*problem);
  }
  return {name, std::nullopt};
}

}  // namespace tavik
