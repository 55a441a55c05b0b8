// The virtual panel as the program meets it: a running tavik-panel, reached through the link it
// makes, over the program's own port backend.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/reception.h"
#include "qt/qt_serial_port.h"
#include "tests/support/qt_application.h"

extern char** environ;

namespace tavik {
namespace {

const Bytes kReadRequest = {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9};
const Bytes kNamesFrame = {0x80, 0x6D, 0x17, 0x01, 0x02, 0x05, 0x00, 0x03, 0x00, 0x04,
                           0x49, 0x62, 0x61, 0x74, 0x01, 0x04, 0x55, 0x62, 0x61, 0x74,
                           0x02, 0x04, 0x51, 0x62, 0x61, 0x74, 0xED, 0x97};
const Bytes kUnitsFrame = {0x80, 0x6D, 0x08, 0x02, 0x01, 0x41, 0x01,
                           0x56, 0x02, 0x41, 0x68, 0x78, 0x9C};

// tavik-panel with its options, stopped with SIGTERM at the end.
class PanelProcess {
 public:
  explicit PanelProcess(std::vector<std::string> options) {
    link_ =
        std::filesystem::temp_directory_path() / ("tavik-panel-test-" + std::to_string(::getpid()));
    std::vector<std::string> args{TAVIK_PANEL_PATH, "--link", link_.string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = out[0];
    // The first line is the terminal's path; by then the link is in place.
    std::string line;
    char c = 0;
    pollfd pfd{output_, POLLIN, 0};
    while (::poll(&pfd, 1, 10'000) > 0 && ::read(output_, &c, 1) == 1 && c != '\n')
      line += c;
    slave_ = line;
  }
  ~PanelProcess() {
    Stop();
    if (output_ >= 0)
      ::close(output_);
  }
  int Stop() {
    if (pid_ <= 0)
      return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  bool started() const { return pid_ > 0 && slave_.rfind("/dev/", 0) == 0; }
  const std::filesystem::path& link() const { return link_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string slave_;
  std::filesystem::path link_;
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
  PanelProcess panel({});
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
  PanelProcess panel({"--short", "5"});
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}), (Bytes{0x80, 0x6E, 0x54, 0x00, 0x01}));
}

TEST(PanelProcess, SilentPanelNeverAnswers) {
  PanelProcess panel({"--silent"});
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(Exchange(panel.link(), {kReadRequest}, 30), std::nullopt);
}

TEST(PanelProcess, RemovesItsLinkWhenStopped) {
  PanelProcess panel({});
  ASSERT_TRUE(panel.started());
  EXPECT_TRUE(std::filesystem::is_symlink(panel.link()));
  const int status = panel.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(panel.link())));
}

}  // namespace
}  // namespace tavik
