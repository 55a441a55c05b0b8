// SPDX-License-Identifier: GPL-3.0-or-later
// The Menu key and Shift+F10 open the dialog's context menu from any control, the lists and the
// number fields included, as the program wires the menu's entries.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/settings_file.h"
#include "layout/layout_store.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/program_windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

// The entries of the menu a key opened, read as it stands and then closed.
QStringList MenuOpenedBy(testing::QtHarness& harness, int key, Qt::KeyboardModifiers modifiers) {
  QStringList entries;
  QTimer::singleShot(0, [&entries] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
          entries.append(action->text());
      }
      menu->close();
    }
  });
  harness.PressKey(key, modifiers);
  return entries;
}

TEST(ContextMenuKey, OpensTheDialogsMenuFromEveryKindOfControl) {
  ResetLayoutStore();
  QTemporaryDir dir;
  const SettingsFile settings(dir.filePath(QStringLiteral("tavik.conf")));
  testing::ProgramWindows program(settings);
  testing::QtHarness& harness = program.harness;
  QStringList expected;
  for (QAction* action : harness.qt().Dialog().actions()) {
    if (!action->isSeparator())
      expected.append(action->text());
  }
  ASSERT_GE(expected.size(), 5);

  for (const ControlId control :
       {res::kPortList, res::LineList(3), res::kTimeEdit, res::kWriteButton, res::kLineModeCheck}) {
    SCOPED_TRACE(control);
    harness.window().SetFocus(control);
    EXPECT_EQ(MenuOpenedBy(harness, Qt::Key_Menu, Qt::NoModifier), expected);
    EXPECT_EQ(MenuOpenedBy(harness, Qt::Key_F10, Qt::ShiftModifier), expected);
    EXPECT_EQ(harness.window().GetFocus(), control) << "the focus comes back";
  }
  ResetLayoutStore();
}

}  // namespace
}  // namespace tavik
