// SPDX-License-Identifier: GPL-3.0-or-later
// The port a technician expects, on the real window: the port used last is chosen again at the
// next start, and "Другой порт…" adds a path the list did not show, for later runs too.
#include "gui/port_choice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

// One run of the window, started as the program starts it, on the settings file given.
struct WindowRun {
  explicit WindowRun(testing::FakePorts& ports, const QString& settingsFile)
      : settings(settingsFile, QSettings::IniFormat),
        dialog({harness.qt(), ports, clock, "tavik"}),
        choice(dialog, harness.qt(), &settings, [this, &ports](const std::string& name) {
          // As the program's provider does: listed from now on, once.
          added.push_back(name);
          const auto listed = ports.ListPorts();
          if (std::none_of(listed.begin(), listed.end(),
                           [&name](const PortInfo& port) { return port.name == name; }))
            ports.Add(name);
        }) {
    harness.qt().SetEventSink(&dialog);
    dialog.OnInitDialog();
    choice.ChooseRemembered();
  }
  std::string Chosen() {
    const int item = harness.window().GetCurSel(res::kPortList);
    return item > 0 ? harness.window().GetPortName(res::kPortList, item).utf8() : std::string();
  }
  QAction* OtherPortEntry() {
    for (QAction* action : harness.qt().Dialog().actions()) {
      if (action->text() == QStringLiteral("Другой порт…"))
        return action;
    }
    return nullptr;
  }

  testing::QtHarness harness;
  testing::FakeClock clock;
  QSettings settings;
  CTavikDlg dialog;
  std::vector<std::string> added;
  PortChoice choice;
};

class PortChoiceTest : public ::testing::Test {
 protected:
  PortChoiceTest() {
    ports.Add("/dev/ttyS0");
    ports.Add("/dev/ttyUSB0");
  }
  QString SettingsFile() const { return dir.filePath(QStringLiteral("tavik.conf")); }

  QTemporaryDir dir;
  testing::FakePorts ports;
};

TEST_F(PortChoiceTest, ThePortUsedLastIsChosenAtTheNextStartWhenItIsThere) {
  {
    WindowRun first(ports, SettingsFile());
    EXPECT_EQ(first.Chosen(), "") << "nothing remembered yet: НЕТ";
    ASSERT_TRUE(first.harness.UserSelect(res::kPortList, 2));
    first.choice.RememberChosen();
  }
  {
    WindowRun second(ports, SettingsFile());
    EXPECT_EQ(second.Chosen(), "/dev/ttyUSB0");
    EXPECT_EQ(second.dialog.m_strPort.utf8(), "/dev/ttyUSB0");
  }
  ports.Remove("/dev/ttyUSB0");  // unplugged since
  WindowRun third(ports, SettingsFile());
  EXPECT_EQ(third.Chosen(), "") << "absent: the list starts at НЕТ";
  EXPECT_TRUE(third.harness.Messages().empty());
}

TEST_F(PortChoiceTest, AnotherPortIsAddedForThisAndLaterRuns) {
  ports.AddUnlisted("/home/tech/panel");
  {
    WindowRun first(ports, SettingsFile());
    ASSERT_NE(first.OtherPortEntry(), nullptr) << "on the context menu";
    first.choice.askForPath = [](QWidget&) { return QStringLiteral("/home/tech/panel"); };
    first.OtherPortEntry()->trigger();
    EXPECT_EQ(first.Chosen(), "/home/tech/panel");
    EXPECT_EQ(first.added, std::vector<std::string>{"/home/tech/panel"});

    first.choice.askForPath = [](QWidget&) { return QStringLiteral("/home/tech/missing"); };
    first.OtherPortEntry()->trigger();
    ASSERT_EQ(first.harness.Messages().size(), 1u) << "a path that is no port says why";
    EXPECT_EQ(first.Chosen(), "/home/tech/panel");
    EXPECT_EQ(first.added.size(), 1u);
  }
  WindowRun second(ports, SettingsFile());
  EXPECT_EQ(second.added, std::vector<std::string>{"/home/tech/panel"}) << "listed again";
  EXPECT_EQ(second.Chosen(), "/home/tech/panel") << "and chosen, as the port used last";
}

}  // namespace
}  // namespace tavik
