// SPDX-License-Identifier: GPL-3.0-or-later
// The real window writes and reads a panel behind a real ser2net, on a network port given to the
// program's provider as `tavik --port` gives it and chosen from the port list as a user does.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "files/layout_load.h"
#include "layout/layout_store.h"
#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/file_text.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/panel_process.h"
#include "tests/support/scripted_server.h"
#include "tests/support/serial_server_process.h"
#include "text/cp1251.h"
#include "transports/all_ports.h"
#include "transports/network/com_port_option.h"
#include "transports/network/telnet_protocol.h"

namespace tavik {
namespace {

const std::string kExamples = TAVIK_EXAMPLES_DIR;

PanelLayout Example(const std::string& name) {
  return testing::LoadLayoutFile(kExamples + "/" + name);
}

struct Form {
  const char* name;
  bool rfc2217;
};

class NetworkPortWindow : public ::testing::TestWithParam<Form> {
 protected:
  NetworkPortWindow() { ResetLayoutStore(); }
  ~NetworkPortWindow() override { ResetLayoutStore(); }
};

TEST_P(NetworkPortWindow, WritesAndReadsThePanelThroughTheServer) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(panel.started()) << "tavik-panel did not start";
  SerialServerProcess server(panel.terminal());
  ASSERT_TRUE(server.started()) << "ser2net did not start; scripts/setup.sh installs it. What it "
                                   "said:\n"
                                << server.Output();
  const std::string name = GetParam().rfc2217 ? server.Rfc2217Name() : server.SocketName();

  testing::QtHarness harness;
  AllPorts ports(harness.qt().WaitClock(), {name});
  CTavikDlg dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"});
  harness.qt().SetEventSink(&dialog);
  dialog.OnInitDialog();

  // Listed after the machine's serial ports.
  const int last = harness.window().GetCount(res::kPortList) - 1;
  ASSERT_EQ(Cp1251ToUtf8(harness.window().GetLBText(res::kPortList, last)), name);
  ASSERT_TRUE(harness.UserSelect(res::kPortList, last));

  const PanelLayout written = Example("pellan.json");
  dialog.ApplyLayout(written);
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  std::vector<std::string> notes;
  for (const auto& line : panel.Log()) {
    if (line.starts_with("<- names frame") || line.starts_with("<- units frame"))
      notes.push_back(line.substr(3, 11));
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"names frame", "units frame"})) << "ser2net said:\n"
                                                                             << server.Output();

  dialog.ApplyLayout(Example("startup.json"));
  ASSERT_TRUE(harness.UserClick(res::kReadButton));
  EXPECT_EQ(FormatLayoutFile(dialog.ShownLayout()), FormatLayoutFile(written));
  std::vector<std::string> boxes;
  for (const auto& box : harness.Messages())
    boxes.push_back(Cp1251ToUtf8(box.text));
  EXPECT_EQ(boxes, std::vector<std::string>{"Запись прошла успешно"})
      << "and the read said nothing";
  harness.qt().SetEventSink(nullptr);
}

// The display test keeps one connection from "Старт тест" to "Стоп тест", each tick's frame on
// it, counted at a server scripted in the test; the stop closes it.
TEST_P(NetworkPortWindow, ADisplayTestRunIsOneConnection) {
  const bool rfc2217 = GetParam().rfc2217;
  const std::size_t frameSize = BuildFrame(kFunctionDisplayTest, TestPayload(0, {})).size();
  std::atomic<bool> closed{false};
  std::atomic<std::size_t> received{0};
  testing::ScriptedServer server([&](testing::Peer& peer) {
    if (rfc2217)
      testing::ServeRfc2217Open(peer);
    const std::size_t opening = peer.Received().size();
    peer.ReadToEnd();
    received = peer.Received().size() - opening;
    closed = true;
  });
  const std::string name = server.Url(rfc2217 ? NetworkScheme::kRfc2217 : NetworkScheme::kSocket);

  testing::QtHarness harness;
  AllPorts ports(harness.qt().WaitClock(), {name});
  CTavikDlg dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"});
  harness.qt().SetEventSink(&dialog);
  dialog.OnInitDialog();
  ASSERT_TRUE(harness.UserSelect(res::kPortList, harness.window().GetCount(res::kPortList) - 1));
  ASSERT_TRUE(harness.UserClick(res::kTestButton));
  for (int tick = 0; tick < 3; ++tick)
    ASSERT_TRUE(harness.AwaitTimerTick(res::kTestTimer));
  EXPECT_FALSE(closed) << "the connection ended between ticks";
  ASSERT_TRUE(harness.UserClick(res::kTestButton));  // "Стоп тест"
  for (int i = 0; i < 500 && !closed; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(closed) << "the stop left the connection open";
  EXPECT_EQ(server.Connections(), 1);
  // rfc2217:// also purges the server's receive buffer before each frame.
  const std::size_t purges = rfc2217 ? 3 * PurgeData(ComPortPurge::kReceiveBuffer).size() : 0;
  EXPECT_EQ(received, 3 * frameSize + purges);
  EXPECT_TRUE(harness.Messages().empty());
  harness.qt().SetEventSink(nullptr);
}

// A server that floods Telnet commands and reads nothing: the window still closes at once
// during the read, with no box, and the exchange lets go of the connection.
TEST(NetworkPortWindowHostile, ClosesAtOnceDuringAReadFromAServerThatFloods) {
  testing::ScriptedServer server(
      testing::SetsTheLineThen(testing::Flood({telnet::kIac, telnet::kDo, telnet::kEcho}, false)));
  testing::QtHarness harness;
  AllPorts ports(harness.qt().WaitClock(), {server.Url(NetworkScheme::kRfc2217)});
  CTavikDlg dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"});
  QtWindow& shown = harness.qt();
  shown.SetEventSink(&dialog);
  dialog.OnInitDialog();
  ASSERT_TRUE(harness.UserSelect(res::kPortList, harness.window().GetCount(res::kPortList) - 1));
  // The window manager asks the window to close a second into the wait.
  QTimer::singleShot(1000, &shown.Dialog(), [&shown] { shown.Dialog().windowHandle()->close(); });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(harness.UserClick(res::kReadButton));
  // Generous, for a loaded machine: the read alone would wait 12 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(harness.DialogEnded());
  EXPECT_TRUE(harness.Messages().empty());
  EXPECT_FALSE(dialog.m_hComm);
  shown.SetEventSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, NetworkPortWindow,
                         ::testing::Values(Form{"socket", false}, Form{"rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
