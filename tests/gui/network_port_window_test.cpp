// SPDX-License-Identifier: GPL-3.0-or-later
// The real window writes and reads a panel behind a real ser2net, on a network port given to the
// program's provider as `tavik --port` gives it and chosen from the port list as a user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "files/layout_load.h"
#include "layout/layout_store.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/file_text.h"
#include "tests/support/panel_process.h"
#include "tests/support/serial_server_process.h"
#include "text/cp1251.h"
#include "transports/all_ports.h"

namespace tavik {
namespace {

const std::string kExamples = TAVIK_EXAMPLES_DIR;

PanelLayout Example(const std::string& name) {
  const std::string file = kExamples + "/" + name;
  return LoadLayoutText(testing::FileText(file), file);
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

INSTANTIATE_TEST_SUITE_P(Forms, NetworkPortWindow,
                         ::testing::Values(Form{"socket", false}, Form{"rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
