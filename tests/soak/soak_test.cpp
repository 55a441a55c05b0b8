// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's own check: a panel whose read replies cannot be taken apart must show as a
// mismatch in every round, or a clean report would prove nothing.
#include "tests/soak/soak.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/qt_application.h"

namespace tavik::soak {
namespace {

SoakOptions Options(std::vector<std::string> panelOptions) {
  SoakOptions options;
  options.rounds = 3;
  options.seed = 7;
  options.panelProgram = TAVIK_PANEL_PATH;
  options.panelOptions = std::move(panelOptions);
  options.pauseMs = 20;
  return options;
}

TEST(Soak, CountsEveryRoundTripAndFindsNoMismatchWithASoundPanel) {
  std::ostringstream out;
  const auto report = RunSoak(Options({}), out);
  EXPECT_TRUE(report.started);
  EXPECT_EQ(report.rounds, 3);
  EXPECT_EQ(report.mismatches, 0) << out.str();
  EXPECT_NE(out.str().find("3 round trips, 0 mismatched"), std::string::npos) << out.str();
}

TEST(Soak, ReportsEveryRoundTripThatDoesNotComeBack) {
  std::ostringstream out;
  const auto report = RunSoak(Options({"--noise", "16"}), out);
  EXPECT_EQ(report.rounds, 3);
  EXPECT_EQ(report.mismatches, 3);
  EXPECT_NE(out.str().find("the read showed \"Недопустимый аргумент.\nПолучено "),
            std::string::npos)
      << out.str();
}

// A mismatched round names its converter as the window's list does, so that the report can be
// followed in the window.
TEST(Soak, NamesEachRoundsConverterAsTheWindowListsIt) {
  const std::vector<std::string> names = {"KR4xx", "KR3xx", "KR2xx", "KR1xx", "DCM-2", "Pellan"};
  auto options = Options({"--noise", "16"});
  options.rounds = static_cast<int>(names.size());  // every converter in turn
  std::ostringstream out;
  const auto report = RunSoak(options, out);
  ASSERT_EQ(report.mismatches, options.rounds) << out.str();
  for (std::size_t round = 0; round < names.size(); ++round) {
    const std::string heading = "round " + std::to_string(round + 1) + " (" + names[round] + ", ";
    EXPECT_NE(out.str().find(heading), std::string::npos) << heading << '\n' << out.str();
  }
}

TEST(Soak, PanelThatCannotStartIsNoRun) {
  std::ostringstream out;
  auto options = Options({});
  options.panelProgram = "/nonexistent/tavik-panel";
  EXPECT_FALSE(RunSoak(options, out).started);
}

}  // namespace
}  // namespace tavik::soak
