// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/telnet_options.h"

#include <gtest/gtest.h>

#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

using namespace telnet;

constexpr std::uint8_t kTerminalType = 24;

struct FirstRequest {
  std::uint8_t verb;
  std::uint8_t option;
  Bytes answer;
};

// A server's first word on an option: we agree to what we support and refuse the rest; a request
// to turn off what is already off needs no answer.
TEST(TelnetOptions, AnswersAServersFirstRequest) {
  const FirstRequest table[] = {
      {kWill, kBinary, {kIac, kDo, kBinary}},
      {kDo, kBinary, {kIac, kWill, kBinary}},
      {kWill, kSuppressGoAhead, {kIac, kDo, kSuppressGoAhead}},
      {kDo, kSuppressGoAhead, {kIac, kWill, kSuppressGoAhead}},
      {kDo, kComPortOption, {kIac, kWill, kComPortOption}},
      {kWill, kComPortOption, {kIac, kDont, kComPortOption}},  // the server's side is not ours
      {kWill, kEcho, {kIac, kDont, kEcho}},
      {kDo, kEcho, {kIac, kWont, kEcho}},
      {kDo, kTerminalType, {kIac, kWont, kTerminalType}},
      {kWill, 255, {kIac, kDont, 255}},
      {kWont, kBinary, {}},
      {kDont, kBinary, {}},
      {kWont, kEcho, {}},
      {kDont, kEcho, {}},
  };
  for (const auto& [verb, option, answer] : table) {
    TelnetOptions options;
    EXPECT_EQ(options.Answer(verb, option), answer) << int(verb) << " " << int(option);
  }
}

TEST(TelnetOptions, AgreedOptionsAreInForceEachWayAndRefusedOnesAreNot) {
  TelnetOptions options;
  options.Answer(kWill, kBinary);
  options.Answer(kDo, kComPortOption);
  options.Answer(kWill, kEcho);
  EXPECT_TRUE(options.ServerPerforms(kBinary));
  EXPECT_FALSE(options.WePerform(kBinary));
  EXPECT_TRUE(options.WePerform(kComPortOption));
  EXPECT_FALSE(options.ServerPerforms(kComPortOption));
  EXPECT_FALSE(options.ServerPerforms(kEcho));
}

// The server's answer to our own request closes it: agreeing or refusing, nothing goes back, or
// each side would answer the other for ever.
TEST(TelnetOptions, AnAnswerToOurRequestIsNotAnswered) {
  TelnetOptions options;
  EXPECT_EQ(options.AskToPerform(kComPortOption), (Bytes{kIac, kWill, kComPortOption}));
  EXPECT_EQ(options.AskServerToPerform(kBinary), (Bytes{kIac, kDo, kBinary}));
  EXPECT_EQ(options.AskToPerform(kBinary), (Bytes{kIac, kWill, kBinary}));
  EXPECT_FALSE(options.WePerform(kComPortOption));

  EXPECT_EQ(options.Answer(kDo, kComPortOption), Bytes{});
  EXPECT_EQ(options.Answer(kWill, kBinary), Bytes{});
  EXPECT_EQ(options.Answer(kDont, kBinary), Bytes{});
  EXPECT_TRUE(options.WePerform(kComPortOption));
  EXPECT_TRUE(options.ServerPerforms(kBinary));
  EXPECT_FALSE(options.WePerform(kBinary));
}

TEST(TelnetOptions, ARequestForWhatIsInForceOrAskedForIsNotRepeated) {
  TelnetOptions options;
  EXPECT_EQ(options.Answer(kWill, kBinary), (Bytes{kIac, kDo, kBinary}));
  EXPECT_EQ(options.Answer(kWill, kBinary), Bytes{});
  EXPECT_EQ(options.AskServerToPerform(kBinary), Bytes{});
  EXPECT_FALSE(options.AskToPerform(kComPortOption).empty());
  EXPECT_EQ(options.AskToPerform(kComPortOption), Bytes{});
  EXPECT_EQ(options.Answer(kDo, kComPortOption), Bytes{});
  EXPECT_EQ(options.Answer(kDo, kComPortOption), Bytes{});
}

// An option the server turns off is acknowledged once, and may be agreed to again later.
TEST(TelnetOptions, AnOptionTurnedOffIsAcknowledgedOnceAndMayComeBack) {
  TelnetOptions options;
  options.Answer(kWill, kSuppressGoAhead);
  options.Answer(kDo, kSuppressGoAhead);
  EXPECT_EQ(options.Answer(kWont, kSuppressGoAhead), (Bytes{kIac, kDont, kSuppressGoAhead}));
  EXPECT_EQ(options.Answer(kWont, kSuppressGoAhead), Bytes{});
  EXPECT_EQ(options.Answer(kDont, kSuppressGoAhead), (Bytes{kIac, kWont, kSuppressGoAhead}));
  EXPECT_EQ(options.Answer(kDont, kSuppressGoAhead), Bytes{});
  EXPECT_FALSE(options.ServerPerforms(kSuppressGoAhead));
  EXPECT_FALSE(options.WePerform(kSuppressGoAhead));
  EXPECT_EQ(options.Answer(kWill, kSuppressGoAhead), (Bytes{kIac, kDo, kSuppressGoAhead}));
  EXPECT_TRUE(options.ServerPerforms(kSuppressGoAhead));
}

}  // namespace
}  // namespace tavik
