// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-panel's command line: the options as tests and scripts give them, and the conventions it
// shares with the other programs.
#include "programs/panel/panel_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavik::panel {
namespace {

struct Parsed {
  // Holds the options when the program should go on, or the exit status when it should end at
  // once.
  std::variant<PanelOptions, int> result;
  std::string out, err;
};

Parsed Parse(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // Has to run before the streams are read below, as it writes its messages to them.
  auto result = ParsePanelOptions(args, out, err);
  return {std::move(result), out.str(), err.str()};
}

TEST(PanelOptions, TakesEveryOptionInEitherSpelling) {
  // A value may follow an equals sign or stand as the next argument; both forms are mixed here.
  const auto parsed =
      Parse({"--link=/tmp/panel", "--late", "300", "--short", "4", "--noise=16", "--chatter",
             "--hangup-after", "2", "--line-rate", "--silent", "--capture=panel.pcapng"});
  // Stops the test on a refusal and prints why; std::get would throw if the variant held a status.
  ASSERT_TRUE(std::holds_alternative<PanelOptions>(parsed.result)) << parsed.err;
  const auto& options = std::get<PanelOptions>(parsed.result);
  EXPECT_EQ(options.link, "/tmp/panel");
  EXPECT_EQ(options.lateMs, 300);
  // An optional, because zero bytes is a setting of its own and cannot also stand for no cut at
  // all.
  EXPECT_EQ(options.shortBytes, std::optional<std::size_t>(4));
  EXPECT_EQ(options.noiseBytes, 16u);
  EXPECT_TRUE(options.chatter);
  EXPECT_EQ(options.hangupAfter, 2);
  EXPECT_TRUE(options.lineRate);
  EXPECT_TRUE(options.silent);
  EXPECT_EQ(options.capture, "panel.pcapng");

  // Nothing given: a panel that answers at once, whole, and never hangs up.
  const auto plain = Parse({});
  ASSERT_TRUE(std::holds_alternative<PanelOptions>(plain.result));
  const auto& defaults = std::get<PanelOptions>(plain.result);
  EXPECT_EQ(defaults.link, "");
  EXPECT_EQ(defaults.capture, "") << "no capture unless asked for";
  EXPECT_EQ(defaults.shortBytes, std::nullopt);
  EXPECT_EQ(defaults.hangupAfter, 0);
  EXPECT_FALSE(defaults.silent || defaults.chatter || defaults.lineRate);

  // --short 0 is an answer of nothing at all, not no cut.
  const auto none = Parse({"--short", "0"});
  ASSERT_TRUE(std::holds_alternative<PanelOptions>(none.result));
  EXPECT_EQ(std::get<PanelOptions>(none.result).shortBytes, std::optional<std::size_t>(0));
}

TEST(PanelOptions, HelpAndVersionGoToStandardOutputAndEndWell) {
  for (const char* flag : {"-h", "--help"}) {
    const auto parsed = Parse({flag});
    // Comparing whole variants checks the kind as well as the number: options in place of a status
    // would fail.
    EXPECT_EQ(parsed.result, (std::variant<PanelOptions, int>(0))) << flag;
    EXPECT_NE(parsed.out.find("Usage: tavik-panel [OPTIONS]"), std::string::npos) << parsed.out;
    EXPECT_NE(parsed.out.find("--hangup-after N"), std::string::npos) << parsed.out;
    EXPECT_EQ(parsed.err, "");
  }
  const auto version = Parse({"--version"});
  EXPECT_EQ(version.result, (std::variant<PanelOptions, int>(0)));
  // The compiler joins the neighbouring literals, so TAVIK_VERSION has to be a string literal
  // itself.
  EXPECT_EQ(version.out, "tavik-panel " TAVIK_VERSION "\n");
}

TEST(PanelOptions, RefusesWhatItCannotTakeNamingItself) {
  // Covers numbers out of range or malformed, a missing value, an unknown option, a stray argument
  // and a value given to a plain switch. Zero is refused for --hangup-after although it is the
  // default, where it means not hanging up.
  const std::vector<std::vector<std::string>> refused = {
      {"--late", "-1"},    {"--late", "1.5"}, {"--late", "3600001"}, {"--hangup-after", "0"},
      {"--noise", "many"}, {"--short"},       {"--colour"},          {"extra"},
      {"--silent=maybe"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args.back() : ""));
    const auto parsed = Parse(args);
    // Status 2 marks a refused command line, where help and version end with 0.
    EXPECT_EQ(parsed.result, (std::variant<PanelOptions, int>(2)));
    EXPECT_EQ(parsed.out, "");
    ASSERT_FALSE(parsed.err.empty());
    std::istringstream lines(parsed.err);
    // Each line of the message must carry the program's name, not just the first.
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("tavik-panel: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace tavik::panel
