// SPDX-License-Identifier: GPL-3.0-or-later
// The port a technician expects, on the real window: the port used last is chosen again at the
// next start, and "Другой порт…" adds a path the list did not show, for later runs too.
#include "gui/port_choice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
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
        choice(dialog, harness.qt(), &settings,
               {[this, &ports](const std::string& name) {
                  // As the program's provider does: listed from now on, once.
                  added.push_back(name);
                  // The fake ports outlive a run, so a port added in the first run is still listed
                  // in the second. The name is recorded in `added` either way, but the port itself
                  // is added only if absent, which avoids a duplicate entry.
                  const auto listed = ports.ListPorts();
                  if (std::none_of(listed.begin(), listed.end(),
                                   [&name](const PortInfo& port) { return port.name == name; }))
                    ports.Add(name);
                },
                [this, &ports](const std::string& name) {
                  removed.push_back(name);
                  ports.Remove(name);
                }}) {
    // The sink comes first, so that events already reach the dialog while it starts; the
    // remembered port is chosen in the started dialog.
    harness.qt().SetEventSink(&dialog);
    dialog.OnInitDialog();
    choice.ChooseRemembered();
  }
  // Item 0 is the "НЕТ" entry and a negative index means no selection; both come back as an empty
  // string.
  std::string Chosen() {
    const int item = harness.window().GetCurSel(res::kPortList);
    return item > 0 ? harness.window().GetPortName(res::kPortList, item).utf8() : std::string();
  }
  // Gives null when no action has exactly this caption, and does not look at whether the entry is
  // enabled.
  QAction* Entry(const char* text) {
    for (QAction* action : harness.qt().Dialog().actions()) {
      if (action->text() == QString::fromUtf8(text))
        return action;
    }
    return nullptr;
  }
  QAction* OtherPortEntry() { return Entry("Другой порт…"); }
  // Whether the menu, opened by its key from the port list, offers to remove the chosen port.
  bool RemovalOffered() {
    bool offered = false;
    // Queued before the key press so that it runs from the open menu's own event loop. Closing the
    // menu there lets PressKey return, with `offered` already set.
    QTimer::singleShot(0, [&offered] {
      // With no popup open, or one that is not a menu, the answer stays false.
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : menu->actions())
          offered |= action->text() == QStringLiteral("Убрать из списка") && action->isEnabled();
        menu->close();
      }
    });
    // PressKey sends the key to whichever widget has the focus, so the port list must have it for
    // its menu to open.
    harness.window().SetFocus(res::kPortList);
    harness.PressKey(Qt::Key_Menu, Qt::NoModifier);
    return offered;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    // Starts at 1 to leave out the "НЕТ" entry.
    for (int item = 1; item < harness.window().GetCount(res::kPortList); ++item)
      names.push_back(harness.window().GetPortName(res::kPortList, item).utf8());
    return names;
  }

  testing::QtHarness harness;
  testing::FakeClock clock;
  QSettings settings;
  CTavikDlg dialog;
  // Both lists are declared before `choice`, whose callbacks append to them, so they exist for as
  // long as it does.
  std::vector<std::string> added;
  std::vector<std::string> removed;
  PortChoice choice;
};

class PortChoiceTest : public ::testing::Test {
 protected:
  PortChoiceTest() {
    // The order matters to the tests: item 1 is /dev/ttyS0 and item 2 is /dev/ttyUSB0.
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
    // The dialog's own port must change too; a selection shown only in the list would leave it
    // unset.
    EXPECT_EQ(second.dialog.m_strPort.utf8(), "/dev/ttyUSB0");
  }
  ports.Remove("/dev/ttyUSB0");  // unplugged since
  WindowRun third(ports, SettingsFile());
  EXPECT_EQ(third.Chosen(), "") << "absent: the list starts at НЕТ";
  // A remembered port that is gone is passed over silently, without a message box at start.
  EXPECT_TRUE(third.harness.Messages().empty());
}

TEST_F(PortChoiceTest, AnotherPortIsAddedForThisAndLaterRuns) {
  // Known to the fake ports but left out of their listing, so only typing its path can bring it
  // into the list.
  ports.AddUnlisted("/home/tech/panel");
  {
    WindowRun first(ports, SettingsFile());
    ASSERT_NE(first.OtherPortEntry(), nullptr) << "on the context menu";
    // Answers the path question in place of the user, so triggering the entry runs the whole
    // addition by itself.
    first.choice.askForPath = [](QWidget&) { return QStringLiteral("/home/tech/panel"); };
    first.OtherPortEntry()->trigger();
    EXPECT_EQ(first.Chosen(), "/home/tech/panel");
    EXPECT_EQ(first.added, std::vector<std::string>{"/home/tech/panel"});

    first.choice.askForPath = [](QWidget&) { return QStringLiteral("/home/tech/missing"); };
    first.OtherPortEntry()->trigger();
    ASSERT_EQ(first.harness.Messages().size(), 1u) << "a path that is no port says why";
    // A refused path changes nothing: the earlier choice stays and no second name reaches `added`.
    EXPECT_EQ(first.Chosen(), "/home/tech/panel");
    EXPECT_EQ(first.added.size(), 1u);
  }
  // The first run never called RememberChosen(), so the added port must have been stored and
  // marked as last used without it.
  WindowRun second(ports, SettingsFile());
  EXPECT_EQ(second.added, std::vector<std::string>{"/home/tech/panel"}) << "listed again";
  EXPECT_EQ(second.Chosen(), "/home/tech/panel") << "and chosen, as the port used last";
}

// Dead links and servers gone for good do not stay in the list: a port added can be taken out
// again, and only such a one.
TEST_F(PortChoiceTest, AnAddedPortCanBeRemovedForThisAndLaterRuns) {
  ports.AddUnlisted("/home/tech/panel");
  {
    WindowRun first(ports, SettingsFile());
    first.choice.askForPath = [](QWidget&) { return QStringLiteral("/home/tech/panel"); };
    first.OtherPortEntry()->trigger();
    ASSERT_EQ(first.Chosen(), "/home/tech/panel");
    EXPECT_TRUE(first.RemovalOffered());

    ASSERT_TRUE(first.harness.UserSelect(res::kPortList, 1));
    EXPECT_FALSE(first.RemovalOffered()) << "a port the system lists is not the user's to remove";
    // Calls the removal directly, past the menu that does not offer it: the method itself must
    // refuse a system port.
    first.choice.RemoveChosen();
    EXPECT_EQ(first.Chosen(), "/dev/ttyS0");
    EXPECT_TRUE(first.removed.empty());

    ASSERT_TRUE(first.dialog.ChoosePort(PortName("/home/tech/panel")));
    // Stores the added port as the one used last, so that the second run can show that removal
    // clears this memory as well as the list.
    first.choice.RememberChosen();
    EXPECT_TRUE(first.RemovalOffered());
    first.Entry("Убрать из списка")->trigger();
    EXPECT_EQ(first.removed, std::vector<std::string>{"/home/tech/panel"});
    EXPECT_EQ(first.Chosen(), "") << "no port chosen: the next exchange asks for one";
    EXPECT_EQ(first.Listed(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_TRUE(first.harness.Messages().empty());
  }
  WindowRun second(ports, SettingsFile());
  // An empty `added` shows that the path left the stored settings; checking the list alone would
  // not tell, as the first run already took the port out of the shared fake ports.
  EXPECT_TRUE(second.added.empty()) << "not listed again";
  EXPECT_EQ(second.Chosen(), "") << "nor chosen as the port used last";
}

}  // namespace
}  // namespace tavik
