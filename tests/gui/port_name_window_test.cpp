// SPDX-License-Identifier: GPL-3.0-or-later
// A port whose name is not ASCII, on the real window and the program's own ports: a link named in
// Cyrillic to a tavik-panel's terminal shows in the list as the system spells it, and the window
// writes to it and reads from it as tavik-cli does; chosen with "Другой порт…", it is kept and
// chosen again at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "files/layout_load.h"
#include "gui/port_choice.h"
#include "layout/layout_store.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/file_text.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/panel_process.h"
#include "transports/all_ports.h"

namespace tavik {
namespace {

const std::string kExamples = TAVIK_EXAMPLES_DIR;

PanelLayout Example(const std::string& name) {
  return testing::LoadLayoutFile(kExamples + "/" + name);
}

// One run of the window on the program's own ports, `extraPorts` given as `tavik --port` gives
// them, and its port choice kept in `settingsFile`.
struct WindowRun {
  WindowRun(const std::vector<std::string>& extraPorts, const QString& settingsFile)
      : ports(harness.qt().WaitClock(), extraPorts),
        settings(settingsFile, QSettings::IniFormat),
        dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"}),
        choice(dialog, harness.qt(), &settings,
               {[this](const std::string& name) { ports.AddPort(name); },
                [this](const std::string& name) { ports.RemovePort(name); }}) {
    harness.qt().SetEventSink(&dialog);
    dialog.OnInitDialog();
    choice.ChooseRemembered();
  }
  ~WindowRun() { harness.qt().SetEventSink(nullptr); }

  QComboBox& List() { return *qobject_cast<QComboBox*>(harness.qt().Widget(res::kPortList)); }
  int ItemShowing(const std::string& name) { return List().findText(QString::fromStdString(name)); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const auto& box : harness.Messages())
      boxes.push_back(box.utf8);
    return boxes;
  }

  testing::QtHarness harness;
  AllPorts ports;
  QSettings settings;
  CTavikDlg dialog;
  PortChoice choice;
};

class PortNameWindow : public ::testing::Test {
 protected:
  PortNameWindow() { ResetLayoutStore(); }
  ~PortNameWindow() override { ResetLayoutStore(); }

  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  const QString settingsFile = dir.filePath(QStringLiteral("tavik.conf"));
};

TEST_F(PortNameWindow, ALinkNamedInCyrillicIsListedAsItIsWrittenToAndReadFrom) {
  const std::string link = (folder / "панель").string();
  PanelProcess panel{TAVIK_PANEL_PATH, link};
  ASSERT_TRUE(panel.started()) << "tavik-panel did not start";
  WindowRun run({link}, settingsFile);

  const int item = run.ItemShowing(link);
  ASSERT_GT(item, 0) << "the list shows the name as it is written";
  EXPECT_EQ(run.List().itemData(item, Qt::ToolTipRole).toString(), QString::fromStdString(link));
  ASSERT_TRUE(run.harness.UserSelect(res::kPortList, item));

  const PanelLayout written = Example("pellan.json");
  run.dialog.ApplyLayout(written);
  ASSERT_TRUE(run.harness.UserClick(res::kWriteButton));
  run.dialog.ApplyLayout(Example("startup.json"));
  ASSERT_TRUE(run.harness.UserClick(res::kReadButton));
  EXPECT_EQ(run.Boxes(), std::vector<std::string>{"Запись прошла успешно"})
      << "and the read said nothing";
  EXPECT_EQ(FormatLayoutFile(run.dialog.ShownLayout()), FormatLayoutFile(written));
}

TEST_F(PortNameWindow, AnotherPortNamedInCyrillicIsKeptAndChosenAgainAtTheNextStart) {
  const std::string link = (folder / "пульт №2").string();
  PanelProcess panel{TAVIK_PANEL_PATH, link};
  ASSERT_TRUE(panel.started()) << "tavik-panel did not start";
  {
    WindowRun first({}, settingsFile);
    first.choice.askForPath = [&link](QWidget&) { return QString::fromStdString(link); };
    first.choice.ChooseOther();
    EXPECT_EQ(first.Boxes(), std::vector<std::string>{});
    EXPECT_EQ(first.List().currentText(), QString::fromStdString(link));
    first.choice.RememberChosen();
  }
  WindowRun second({}, settingsFile);
  EXPECT_EQ(second.List().currentText(), QString::fromStdString(link));
  EXPECT_EQ(second.dialog.m_strPort.utf8(), link);
  second.dialog.ApplyLayout(Example("startup.json"));
  ASSERT_TRUE(second.harness.UserClick(res::kReadButton));
  EXPECT_EQ(second.Boxes(), std::vector<std::string>{}) << "the panel answered the read";
}

}  // namespace
}  // namespace tavik
