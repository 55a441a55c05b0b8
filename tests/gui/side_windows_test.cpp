// SPDX-License-Identifier: GPL-3.0-or-later
// The windows beside the dialog, "Журнал обмена" and "Вид панели", as the program wires them: each
// opens where it covers neither the dialog nor the other, a place kept at another screen size
// is held to the screen, and the key raises a window that another covers rather than closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "dialog/tavik_dlg.h"
#include "gui/settings_file.h"
#include "layout/layout_store.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/program_windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

struct Program : testing::ProgramWindows {
  explicit Program(const SettingsFile& settings) : ProgramWindows(settings) {
    harness.qt().Show();
    // At the screen's left: room beside it for one window and below it for another.
    harness.qt().Dialog().move(harness.qt().Dialog().screen()->availableGeometry().topLeft());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&harness.qt().Dialog()));
  }
  QRect DialogFrame() { return harness.qt().Dialog().frameGeometry(); }
};

class SideWindows : public ::testing::Test {
 protected:
  SideWindows() { ResetLayoutStore(); }
  ~SideWindows() override { ResetLayoutStore(); }

  QTemporaryDir dir;
  SettingsFile settings{dir.filePath(QStringLiteral("tavik.conf"))};
};

TEST_F(SideWindows, EachOpensWhereItCoversNeitherTheDialogNorTheOther) {
  for (const bool logFirst : {true, false}) {
    SCOPED_TRACE(logFirst ? "the log first" : "the view first");
    Program program(settings);
    SideWindow& log = program.windows.exchangeLog();
    SideWindow& view = program.windows.panelView();
    (logFirst ? log : view).Open();
    (logFirst ? view : log).Open();
    const QRect screen = program.harness.qt().Dialog().screen()->availableGeometry();
    for (SideWindow* window : {&log, &view}) {
      EXPECT_TRUE(window->isVisible());
      EXPECT_FALSE(window->frameGeometry().intersects(program.DialogFrame()));
      EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();
    }
    EXPECT_FALSE(log.frameGeometry().intersects(view.frameGeometry()));
  }
}

TEST_F(SideWindows, AWindowCoveredByTheOtherIsRaisedByItsKeyAndClosedByTheNext) {
  Program program(settings);
  SideWindow& log = program.windows.exchangeLog();
  SideWindow& view = program.windows.panelView();
  log.Open();
  view.Open();
  // The user drags the view over the log and works in it.
  view.setGeometry(log.geometry());
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  ASSERT_TRUE(log.Covered());

  log.Toggle();
  EXPECT_TRUE(log.isVisible()) << "raised, not closed";
  EXPECT_FALSE(log.Covered());
  log.Toggle();
  EXPECT_FALSE(log.isVisible());
  view.Toggle();
  EXPECT_FALSE(view.isVisible()) << "in view: its key closes it";
}

TEST_F(SideWindows, APlaceKeptAtAnotherScaleIsHeldToTheScreenAndNeverCoversTheDialog) {
  QRect wide;
  QRect over;
  {
    Program first(settings);
    const QRect screen = first.harness.qt().Dialog().screen()->availableGeometry();
    // Kept at twice the scale: far wider than this screen.
    wide = QRect(first.DialogFrame().right() + 20, screen.top(), 3180, 400);
    over = first.DialogFrame().adjusted(10, 10, -10, -10);
    first.windows.exchangeLog().Open();
    first.windows.exchangeLog().setGeometry(wide);
    first.windows.panelView().Open();
    first.windows.panelView().setGeometry(over);
    first.windows.Remember();
  }
  Program next(settings);
  next.windows.exchangeLog().RestoreRemembered();
  next.windows.panelView().RestoreRemembered();
  const QRect screen = next.harness.qt().Dialog().screen()->availableGeometry();
  SideWindow& log = next.windows.exchangeLog();
  SideWindow& view = next.windows.panelView();
  ASSERT_TRUE(log.isVisible());
  ASSERT_TRUE(view.isVisible());
  EXPECT_TRUE(screen.contains(log.frameGeometry())) << "held to the screen";
  EXPECT_FALSE(log.frameGeometry().intersects(next.DialogFrame()));
  EXPECT_FALSE(view.frameGeometry().intersects(next.DialogFrame())) << "not over the dialog";
  EXPECT_FALSE(view.frameGeometry().intersects(log.frameGeometry()));
}

}  // namespace
}  // namespace tavik
