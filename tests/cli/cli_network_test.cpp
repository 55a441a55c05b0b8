// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli over socket:// and rfc2217:// through a real ser2net in front of tavik-panel: the
// panel receives byte for byte what a local port would give it (0xFF too, which Telnet doubles
// on the way), the layout comes back, write-and-check and the display test work; and each way a
// connection fails is told in its own words with the port's exit code.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/layout_file.h"
#include "files/layout_load.h"
#include "programs/cli/cli.h"
#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "tests/support/counting_proxy.h"
#include "tests/support/file_text.h"
#include "tests/support/fresh_path.h"
#include "tests/support/hex.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/layout_with_ff.h"
#include "tests/support/panel_process.h"
#include "tests/support/serial_server_process.h"
#include "tests/support/tool_process.h"
#include "tests/support/varying_text.h"
#include "transports/network/com_port_option.h"
#include "transports/network/telnet_codec.h"

namespace tavik {
namespace {

using testing::FreshPath;

using testing::CrcHoldsFf;
using testing::FileText;
using testing::HexLine;
using testing::HoldsFf;
using testing::LayoutWithFfBytes;
using testing::LoadLayoutFile;
using testing::MaskVarying;
using testing::ToolEnd;
using testing::ToolProcess;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

ToolEnd Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return ToolProcess(args).Finish();
}

// What the tool says when the port does not open: the port, then why, in a line that starts
// with `why`.
void ExpectOpenFailure(const ToolEnd& end, const std::string& port, const std::string& why) {
  EXPECT_EQ(end.exitCode, cli::kExitPortFailed);
  const std::string first = "tavik-cli: " + port + ": Ошибка открытия порта\n";
  EXPECT_TRUE(end.err.starts_with(first + "tavik-cli: " + why)) << end.err;
  EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 2) << end.err;
  EXPECT_EQ(end.out, "");
}

// ser2net in front of a panel; the test fails, naming the setup script, when it cannot start.
std::unique_ptr<SerialServerProcess> ServeDevice(const std::string& device) {
  auto server = std::make_unique<SerialServerProcess>(device);
  EXPECT_TRUE(server->started()) << "ser2net did not start in front of " << device
                                 << "; scripts/setup.sh installs it. What it said:\n"
                                 << server->Output();
  return server;
}

// tavik-panel --trace on a link of its own, its trace collected when it is stopped.
class TracedPanel {
 public:
  explicit TracedPanel(std::vector<std::string> options = {}) : link_(FreshPath("panel")) {
    options.insert(options.begin(), {TAVIK_PANEL_PATH, "--trace", "--link", link_.string()});
    process_ = std::make_unique<ToolProcess>(options);
    for (int i = 0; i < 500 && !std::filesystem::is_symlink(link_); ++i)
      ::usleep(10'000);
  }
  ~TracedPanel() { Stop(); }

  bool started() const { return std::filesystem::is_symlink(link_); }
  std::string link() const { return link_.string(); }
  std::string terminal() const { return std::filesystem::read_symlink(link_).string(); }

  // Its trace lines without their times, once it has been stopped.
  std::vector<std::string> Stop() {
    if (!process_)
      return {};
    ::kill(process_->pid(), SIGTERM);
    const ToolEnd end = process_->Finish();
    process_.reset();
    std::vector<std::string> trace;
    std::istringstream lines(MaskVarying(end.err));
    for (std::string line; std::getline(lines, line);)
      trace.push_back(line.starts_with("HH:MM:SS.mmm ") ? line.substr(13) : line);
    return trace;
  }

 private:
  std::filesystem::path link_;
  std::unique_ptr<ToolProcess> process_;
};

struct Form {
  const char* name;
  bool rfc2217;
};

class NetworkCli : public ::testing::TestWithParam<Form> {
 protected:
  std::string Scheme() const { return GetParam().rfc2217 ? "rfc2217://" : "socket://"; }
  // This form's port on the server, and the server's other one.
  std::string Name(const SerialServerProcess& server) const {
    return GetParam().rfc2217 ? server.Rfc2217Name() : server.SocketName();
  }
  std::uint16_t PortOf(const SerialServerProcess& server) const {
    return GetParam().rfc2217 ? server.rfc2217Port() : server.rawPort();
  }
  std::uint16_t OtherPortOf(const SerialServerProcess& server) const {
    return GetParam().rfc2217 ? server.rawPort() : server.rfc2217Port();
  }
};

// The same write and read, once on the panel's terminal and once through the server: the panel
// traces the same bytes both times, and the read gives back the file that was written.
TEST_P(NetworkCli, WriteAndReadGiveThePanelTheSameBytesAsALocalPort) {
  const auto folder = FreshPath("layouts");
  std::filesystem::create_directories(folder);
  const PanelLayout withFf = LayoutWithFfBytes(kExamples);
  const std::string ffFile = (folder / "with-ff.json").string();
  std::ofstream(ffFile) << FormatLayoutFile(withFf);
  const struct {
    const char* name;
    std::string file;
  } layouts[] = {{"startup", kExamples + "/startup.json"}, {"0xFF bytes", ffFile}};

  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::string text = FileText(layout.file);
    const auto Exchange = [&](const std::string& port) {
      const ToolEnd write = Cli({"write", "--port", port, layout.file});
      EXPECT_EQ(write.exitCode, 0) << write.err;
      const ToolEnd read = Cli({"read", "--port", port});
      EXPECT_EQ(read.exitCode, 0) << read.err;
      EXPECT_EQ(read.out, text);
    };

    TracedPanel local;
    ASSERT_TRUE(local.started());
    Exchange(local.link());
    const std::vector<std::string> expected = local.Stop();

    TracedPanel panel;
    ASSERT_TRUE(panel.started());
    const auto server = ServeDevice(panel.terminal());
    ASSERT_TRUE(server->started());
    Exchange(Name(*server));
    const std::vector<std::string> received = panel.Stop();
    EXPECT_EQ(received, expected) << "ser2net said:\n" << server->Output();

    ASSERT_EQ(received.size(), 6u);
    const PanelLayout sent = LoadLayoutText(text, layout.file);
    const Bytes names = BuildFrame(kFunctionLayoutWrite, NamesPayload(sent));
    const Bytes units = BuildFrame(kFunctionLayoutWrite, UnitsPayload(sent));
    EXPECT_TRUE(received[0].starts_with("< " + HexLine(names) + "  names frame"));
    EXPECT_TRUE(received[2].starts_with("< " + HexLine(units) + "  units frame"));
    if (layout.file == ffFile) {
      EXPECT_TRUE(HoldsFf(std::span(names).first(names.size() - 2))) << "the empty line's code";
      EXPECT_TRUE(CrcHoldsFf(sent));
    }
  }
  std::filesystem::remove_all(folder);
}

// The panel's notes of the frames it received that start with `start`, once there are `count`
// of them (or after some seconds): the last may still be on its way through the server when the
// tool has ended.
std::vector<std::string> NotesOfFrames(const PanelProcess& panel, const std::string& start,
                                       std::size_t count) {
  std::vector<std::string> notes;
  for (int i = 0; i < 500; ++i) {
    notes.clear();
    for (const auto& line : panel.Log()) {
      if (line.starts_with(start))
        notes.push_back(line);
    }
    if (notes.size() >= count)
      break;
    ::usleep(10'000);
  }
  return notes;
}

// Write-and-check reads the layout back over the same kind of connection; the display test
// keeps one connection for its run, and every frame reaches the panel whole.
TEST_P(NetworkCli, WriteAndCheckAndTheDisplayTestReachThePanel) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(panel.started());
  const auto server = ServeDevice(panel.terminal());
  ASSERT_TRUE(server->started());

  const ToolEnd check =
      Cli({"write", "--verify", "--port", Name(*server), kExamples + "/dcm2.json"});
  EXPECT_EQ(check.exitCode, 0) << check.err << "ser2net said:\n" << server->Output();
  EXPECT_EQ(check.err, "");
  // The write's two frames and the read that checked them.
  const auto frames = NotesOfFrames(panel, "<- ", 3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[0].starts_with("<- names frame")) << frames[0];
  EXPECT_TRUE(frames[1].starts_with("<- units frame")) << frames[1];
  EXPECT_TRUE(frames[2].starts_with("<- read request")) << frames[2];

  const std::string trace = FreshPath("test-trace").string();
  ToolProcess test({TAVIK_CLI_PATH, "test", "--trace=" + trace, "--port", Name(*server)});
  const auto framesSent = [&trace] {
    const std::string text = FileText(trace);
    std::size_t count = 0;
    for (auto at = text.find("display-test frame"); at != std::string::npos;
         at = text.find("display-test frame", at + 1))
      ++count;
    return count;
  };
  bool interrupted = false;
  const ToolEnd end = test.Finish([&] {
    if (!interrupted && framesSent() >= 4) {
      ::kill(test.pid(), SIGINT);
      interrupted = true;
    }
  });
  EXPECT_EQ(end.exitCode, 128 + SIGINT) << end.err << "ser2net said:\n" << server->Output();
  EXPECT_EQ(end.err, "");
  const std::size_t sent = framesSent();
  ASSERT_GE(sent, 4u) << FileText(trace);

  // Each frame the tool sent, in order: counter from 0001, pattern stepping by 0x90.
  std::vector<std::string> expected;
  for (std::size_t i = 1; i <= sent; ++i) {
    char note[64];
    std::snprintf(note, sizeof note, "<- test frame: counter %04zu, pattern %02X", i,
                  static_cast<unsigned>((0x90 * i) & 0xFF));
    expected.push_back(note);
  }
  EXPECT_EQ(NotesOfFrames(panel, "<- test frame", sent), expected);
  std::filesystem::remove(trace);
}

// A display-test run is one connection from its first frame to its end, counted at a proxy in
// front of the server; a write and a read are one connection each.
TEST_P(NetworkCli, ADisplayTestRunIsOneConnectionAndEachExchangeOneOfItsOwn) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(panel.started());
  const auto server = ServeDevice(panel.terminal());
  ASSERT_TRUE(server->started());
  testing::CountingProxy proxy(PortOf(*server));
  const std::string port = Scheme() + "127.0.0.1:" + std::to_string(proxy.port());

  const ToolEnd test = Cli({"test", "--frames", "4", "--port", port});
  EXPECT_EQ(test.exitCode, 0) << test.err << "ser2net said:\n" << server->Output();
  EXPECT_EQ(NotesOfFrames(panel, "<- test frame", 4).size(), 4u);
  EXPECT_EQ(proxy.Connections(), 1);

  EXPECT_EQ(Cli({"write", "--port", port, kExamples + "/pellan.json"}).exitCode, 0);
  EXPECT_EQ(Cli({"read", "--port", port}).exitCode, 0);
  EXPECT_EQ(proxy.Connections(), 3);
}

// rfc2217://: before every frame the server's receive buffer is purged, and the frame leaves
// only once the server has answered; at open both its buffers are.
TEST(NetworkCliRfc2217, PurgesTheServersReceiveBufferBeforeEveryFrame) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(panel.started());
  const auto server = ServeDevice(panel.terminal());
  ASSERT_TRUE(server->started());
  testing::CountingProxy proxy(server->rfc2217Port());
  const std::string port = "rfc2217://127.0.0.1:" + std::to_string(proxy.port());
  const std::string file = kExamples + "/pellan.json";
  const ToolEnd check = Cli({"write", "--verify", "--port", port, file});
  EXPECT_EQ(check.exitCode, 0) << check.err << "ser2net said:\n" << server->Output();

  const PanelLayout layout = LoadLayoutFile(file);
  const Bytes purgeBoth = PurgeData(ComPortPurge::kBoth);
  const Bytes purgeReceived = PurgeData(ComPortPurge::kReceiveBuffer);
  const std::vector<std::vector<Bytes>> framesOf = {
      {BuildFrame(kFunctionLayoutWrite, NamesPayload(layout)),
       BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout))},
      {BuildFrame(kFunctionLayoutRead, ReadRequestPayload())}};
  const std::vector<Bytes> sent = proxy.Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (std::size_t c = 0; c < sent.size(); ++c) {
    SCOPED_TRACE(c == 0 ? "the write" : "the check");
    const Bytes& stream = sent[c];
    const auto find = [&stream](const Bytes& part, std::size_t from) {
      return static_cast<std::size_t>(
          std::search(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end(),
                      part.begin(), part.end()) -
          stream.begin());
    };
    std::size_t at = find(purgeBoth, 0);
    ASSERT_LT(at, stream.size()) << "no purge at open";
    for (const Bytes& frame : framesOf[c]) {
      at = find(purgeReceived, at);
      ASSERT_LT(at, stream.size()) << "no purge before a frame";
      at += purgeReceived.size();
      EXPECT_EQ(find(EscapeData(frame), at), at) << "the frame does not follow its purge";
    }
    EXPECT_EQ(find(purgeReceived, at), stream.size()) << "a purge more than frames";
  }
}

// The server killed while the tool waits for a late reply: the connection is said to be lost,
// not the panel silent, and it counts as no reply.
TEST_P(NetworkCli, AServerKilledDuringTheWaitIsAConnectionLost) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}, {"--late", "3000"}};
  ASSERT_TRUE(panel.started());
  const auto server = ServeDevice(panel.terminal());
  ASSERT_TRUE(server->started());
  const std::string trace = FreshPath("killed-trace").string();
  ToolProcess write({TAVIK_CLI_PATH, "write", "--trace=" + trace, "--port", Name(*server),
                     kExamples + "/pellan.json"});
  bool killed = false;
  const ToolEnd end = write.Finish([&] {
    if (!killed && FileText(trace).find("names frame") != std::string::npos) {
      server->Kill();
      killed = true;
    }
  });
  EXPECT_TRUE(killed);
  EXPECT_EQ(end.exitCode, cli::kExitNoReply);
  EXPECT_EQ(MaskVarying(end.err),
            "tavik-cli: Нет ответа\ntavik-cli: Соединение с сервером оборвалось через #,# с "
            "ожидания: сервер закрыл его или сеть стала недоступна.\n");
  std::filesystem::remove(trace);
}

// Connections that never reach a panel: exit 3, and the reason in the user's words.
TEST_P(NetworkCli, AConnectionThatFailsSaysWhyWithThePortsExitCode) {
  const struct {
    const char* name;
    std::string address;
    std::string says;
  } cases[] = {
      {"nobody listens", "127.0.0.1:" + std::to_string(UnusedLoopbackPort()),
       "Сервер отказал в соединении: на этом порту никто не ждёт подключений. Проверьте номер "
       "порта и запущен ли на сервере ser2net.\n"},
      {"no such name", "nosuch.invalid:7000", "Имя сервера не найдено"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string port = Scheme() + c.address;
    ExpectOpenFailure(Cli({"read", "--port", port}), port, c.says);
  }
}

// A machine with no network at all: the tool runs in a network namespace of its own, where not
// even the loopback interface is up, so every address is out of reach. Making the namespace
// takes root, as CI and the sessions have.
TEST_P(NetworkCli, AServerOutOfReachSaysSo) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "a network namespace of its own needs root";
  for (const std::string address : {"10.1.2.3:7000", "127.0.0.1:7000"}) {
    SCOPED_TRACE(address);
    const std::string port = Scheme() + address;
    const ToolEnd end = ToolProcess({TAVIK_CLI_PATH, "read", "--port", port}, [] {
                          if (::unshare(CLONE_NEWNET) != 0)
                            ::_exit(126);
                        }).Finish();
    ASSERT_NE(end.exitCode, 126) << "unshare(CLONE_NEWNET) failed";
    ExpectOpenFailure(end, port,
                      "Сервер недоступен по сети (сеть недоступна). Проверьте адрес сервера и "
                      "подключение к сети.\n");
  }
}

// A client of the server's own: it has the panel answer a read, so that the server has given it
// the device by the time this returns.
class HeldConnection {
 public:
  explicit HeldConnection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      return;
    const Bytes request = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
    if (::send(fd_, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
      return;
    // Telnet's own negotiation may come first; the reply starts with the read function.
    std::string got;
    const std::string replyStart = {'\x80', '\x6E'};
    char chunk[512];
    for (int i = 0; i < 100 && got.find(replyStart) == std::string::npos; ++i) {
      pollfd in{fd_, POLLIN, 0};
      if (::poll(&in, 1, 50) == 1) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0)
          return;
        got.append(chunk, static_cast<std::size_t>(n));
      }
    }
    answered_ = got.find(replyStart) != std::string::npos;
  }
  ~HeldConnection() { ::close(fd_); }
  HeldConnection(const HeldConnection&) = delete;
  HeldConnection& operator=(const HeldConnection&) = delete;

  bool answered() const { return answered_; }

 private:
  int fd_;
  bool answered_ = false;
};

// Someone else holds the server's port, or its device through the other port: the server's
// words, quoted as they came, and exit 3.
TEST_P(NetworkCli, ABusyServerIsQuoted) {
  const struct {
    const char* name;
    bool samePort;
    std::string says;
  } cases[] = {
      {"this port held", true, "Port already in use"},
      {"the device held", false, "Port's device already in use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A server of its own: ser2net gives the device to its other port only some milliseconds
    // after a client has left.
    PanelProcess panel{TAVIK_PANEL_PATH, {}};
    ASSERT_TRUE(panel.started());
    const auto server = ServeDevice(panel.terminal());
    ASSERT_TRUE(server->started());
    HeldConnection holder(c.samePort ? PortOf(*server) : OtherPortOf(*server));
    ASSERT_TRUE(holder.answered()) << "ser2net said:\n" << server->Output();
    ExpectOpenFailure(Cli({"read", "--port", Name(*server)}), Name(*server),
                      "Порт занят: сервер ответил «" + c.says +
                          "» и закрыл соединение. Повторите, когда порт освободится.\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, NetworkCli,
                         ::testing::Values(Form{"socket", false}, Form{"rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
