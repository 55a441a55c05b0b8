// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/port_url.h"

#include "transports/network/network_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavik {
namespace {

// One name that must parse, with the value it must parse to.
struct Accepted {
  std::string text;
  // In the rows below the values stand in the order scheme, host, port, silence; the last is 50
  // where the text gives no silence option.
  NetworkPortName name;
};

TEST(ParseNetworkPortName, TakesEachPartOfAName) {
  using enum NetworkScheme;
  // The rows touch both ends of each range: ports 1 and 65535, silence 1 and 10000. They also fix
  // what is normalised: the brackets of an IPv6 host are dropped, "0080" becomes port 80, and the
  // scheme matches in capitals too.
  const Accepted table[] = {
      {"socket://panel.local:7011", {kSocket, "panel.local", 7011, 50}},
      {"rfc2217://192.168.1.20:2217", {kRfc2217, "192.168.1.20", 2217, 50}},
      {"rfc2217://[::1]:1", {kRfc2217, "::1", 1, 50}},
      {"socket://[fe80::1:2]:65535", {kSocket, "fe80::1:2", 65535, 50}},
      {"socket://[::ffff:10.0.0.1]:80", {kSocket, "::ffff:10.0.0.1", 80, 50}},
      {"socket://ser2net_host-1:0080", {kSocket, "ser2net_host-1", 80, 50}},
      {"socket://h:7?silence=1", {kSocket, "h", 7, 1}},
      {"rfc2217://h:7?silence=10000", {kRfc2217, "h", 7, 10000}},
      {"RFC2217://h:7?silence=120", {kRfc2217, "h", 7, 120}},
  };
  for (const auto& [text, name] : table) {
    const ParsedPortName parsed = ParseNetworkPortName(text);
    EXPECT_FALSE(parsed.problem.has_value()) << text;
    // An empty optional equals no row's name, so a refused text fails here without being
    // dereferenced.
    EXPECT_EQ(parsed.name, name) << text;
  }
}

// One name that must be refused, with the single problem reported for it.
struct Refused {
  std::string text;
  PortNameProblem problem;
};

TEST(ParseNetworkPortName, SaysWhyANameIsNone) {
  using enum PortNameProblem;
  const Refused table[] = {
      {"tcp://host:7011", kUnknownScheme},
      {"telnet://host:23", kUnknownScheme},
      {"socket:/host:7011", kUnknownScheme},
      {"/dev/ttyUSB0", kUnknownScheme},
      {"socket://host :7011", kSpaceOrControl},
      {" socket://host:7011", kSpaceOrControl},
      {"socket://host:7011\n", kSpaceOrControl},
      {std::string("socket://ho\0st:7011", 19), kSpaceOrControl},
      {"socket://host:70\x7f", kSpaceOrControl},
      {"socket://:7011", kEmptyHost},
      {"socket://?silence=5", kEmptyHost},
      {"socket://user@host:7011", kBadHost},
      {"socket://h\xc3\xa9:7011", kBadHost},
      {"socket://::1:7011", kUnbracketedIpv6},
      {"socket://fe80::1", kUnbracketedIpv6},
      {"socket://[::1:7011", kBadIpv6},
      {"socket://[]:7011", kBadIpv6},
      {"socket://[10.0.0.1]:7011", kBadIpv6},
      {"socket://[::g]:7011", kBadIpv6},
      {"socket://host", kMissingPort},
      {"socket://host:", kMissingPort},
      {"socket://[::1]", kMissingPort},
      {"socket://host:?silence=5", kMissingPort},
      {"socket://host:port", kPortNotANumber},
      {"socket://host:-1", kPortNotANumber},
      {"socket://host:0", kPortOutOfRange},
      {"socket://host:65536", kPortOutOfRange},
      {"socket://host:99999999999999999999", kPortOutOfRange},
      {"socket://host:7011x", kJunkAfterPort},
      {"socket://host:7011/", kJunkAfterPort},
      {"socket://host:7011#a", kJunkAfterPort},
      {"socket://[::1]7011", kJunkAfterPort},
      {"socket://host:7011?", kUnknownOption},
      {"socket://host:7011?timeout=5", kUnknownOption},
      {"socket://host:7011?silence=5&", kUnknownOption},
      {"socket://host:7011?Silence=5", kUnknownOption},
      {"socket://host:7011?silence=5&silence=6", kRepeatedOption},
      {"socket://host:7011?silence", kSilenceOutOfRange},
      {"socket://host:7011?silence=", kSilenceOutOfRange},
      {"socket://host:7011?silence=0", kSilenceOutOfRange},
      {"socket://host:7011?silence=10001", kSilenceOutOfRange},
      {"socket://host:7011?silence=-5", kSilenceOutOfRange},
      {"socket://host:7011?silence=5ms", kSilenceOutOfRange},
  };
  for (const auto& [text, problem] : table) {
    const ParsedPortName parsed = ParseNetworkPortName(text);
    EXPECT_FALSE(parsed.name.has_value()) << text;
    // A text wrongly accepted leaves no problem, which also compares unequal.
    EXPECT_EQ(parsed.problem, problem) << text;
  }
}

TEST(IsNetworkPortName, TellsAnAddressFromADevicePath) {
  const std::pair<std::string, bool> table[] = {
      {"socket://host:7011", true},
      {"rfc2217://[::1]:2217", true},
      {"tcp://host", true},  // an address, if one ParseNetworkPortName refuses
      {"socket://", true},
      {"/dev/ttyUSB0", false},
      {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", false},
      {"ttyS0", false},
      {"./odd://name", false},
      {"://host:7011", false},
      {"", false},
  };
  for (const auto& [name, isNetwork] : table)
    EXPECT_EQ(IsNetworkPortName(name), isNetwork) << name;
}

TEST(PortNameProblemText, EveryProblemHasAWordingOfItsOwn) {
  std::set<std::string> texts;
  // Walks the enumerators by number, so they must run from 0 without gaps and kSilenceOutOfRange
  // must stay the last; one added after it would go untested.
  for (int i = 0; i <= static_cast<int>(PortNameProblem::kSilenceOutOfRange); ++i) {
    const std::string text = PortNameProblemText(static_cast<PortNameProblem>(i));
    EXPECT_FALSE(text.empty()) << i;
    // The insert reports false for a text already in the set, so two problems sharing a wording
    // fail at the second.
    EXPECT_TRUE(texts.insert(text).second) << i << ": " << text;
  }
}

}  // namespace
}  // namespace tavik
