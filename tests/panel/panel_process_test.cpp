// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual panel as the program meets it: a running tavik-panel, reached through the link it
// makes, over the program's own port backend.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "protocol/frame.h"
#include "protocol/reception.h"
#include "tests/support/panel_process.h"
#include "tests/support/qt_application.h"
#include "transports/serial/qt_serial_port.h"

extern char** environ;

namespace tavik {
namespace {

const Bytes kReadRequest = {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9};
const Bytes kNamesFrame = {0x80, 0x6D, 0x17, 0x01, 0x02, 0x05, 0x00, 0x03, 0x00, 0x04,
                           0x49, 0x62, 0x61, 0x74, 0x01, 0x04, 0x55, 0x62, 0x61, 0x74,
                           0x02, 0x04, 0x51, 0x62, 0x61, 0x74, 0xED, 0x97};
const Bytes kUnitsFrame = {0x80, 0x6D, 0x08, 0x02, 0x01, 0x41, 0x01,
                           0x56, 0x02, 0x41, 0x68, 0x78, 0x9C};

// tavik-panel with its options on a link of this test's, stopped with SIGTERM at the end.
class LinkedPanel : public PanelProcess {
 public:
  explicit LinkedPanel(const std::vector<std::string>& options)
      : PanelProcess(TAVIK_PANEL_PATH,
                     std::filesystem::temp_directory_path() /
                         ("tavik-panel-test-" + std::to_string(::getpid())),
                     options) {}
  std::filesystem::path link() const { return port(); }
};

// One exchange: open, send, wait, close, as the program does.
std::optional<Bytes> Exchange(const std::string& port, const std::vector<Bytes>& frames,
                              int limit = 1000) {
  QtPortProvider provider;
  auto serial = provider.Open(port);
  if (!serial)
    return std::nullopt;
  Bytes rx;
  for (const auto& frame : frames) {
    serial->Write(frame);
    if (WaitReply(*serial, SystemClock(), limit, rx) == WaitResult::kTimeout)
      return std::nullopt;
  }
  return rx;
}

TEST(PanelProcess, AnswersTheReadRequestWithItsLayoutAndStoresAWrite) {
  LinkedPanel panel({});
  ASSERT_TRUE(panel.started());
  const auto startup = Exchange(panel.link(), {kReadRequest});
  ASSERT_TRUE(startup);
  EXPECT_EQ(startup->size(), 89u);

  ASSERT_TRUE(Exchange(panel.link(), {kNamesFrame, kUnitsFrame}));
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}),
            (Bytes{0x80, 0x6E, 0x0A, 0x02, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02,
                   0xC9, 0x3E}));
}

TEST(PanelProcess, AnswersOnlyTheFirstBytesWhenShort) {
  LinkedPanel panel({"--short", "5"});
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}), (Bytes{0x80, 0x6E, 0x54, 0x00, 0x01}));
}

TEST(PanelProcess, SilentPanelNeverAnswersAndSaysNoMore) {
  LinkedPanel panel({"--silent"});
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}, 30), std::nullopt);
  panel.Stop();
  const auto log = panel.Log();
  const auto request = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("<- read request");
  });
  ASSERT_NE(request, log.end());
  EXPECT_EQ(request->find("answered"), std::string::npos) << *request;
  ASSERT_NE(request + 1, log.end());
  EXPECT_EQ(request[1], "   (silent: no answer)");
}

// SIGTERM (or Ctrl+C) ends a panel that holds an answer back at once, as it ends an idle one:
// it takes its link away and exits by itself, not killed after the stop's grace period.
TEST(PanelProcess, StopsWhileHoldingALateAnswer) {
  LinkedPanel panel({"--late", "3600000"});
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}, 30), std::nullopt);
  const int status = panel.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(panel.link())));
}

TEST(PanelProcess, RemovesItsLinkWhenStopped) {
  LinkedPanel panel({});
  ASSERT_TRUE(panel.started());
  EXPECT_TRUE(std::filesystem::is_symlink(panel.link()));
  const int status = panel.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(panel.link())));
}

}  // namespace
}  // namespace tavik
