// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt tests drive real widgets, so they need a QApplication; headless unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "gui/accessibility.h"
#include "gui/classic_look.h"

namespace tavik {
int SaveAsUser(const char* path);  // layout_file_actions_test.cpp
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavik::UseClassicLook();
  tavik::InstallAccessibility();
  // A test's child, run under another user: qt_window_test --save-as-user PATH.
  if (argc == 3 && std::strcmp(argv[1], "--save-as-user") == 0)
    return tavik::SaveAsUser(argv[2]);
  return RUN_ALL_TESTS();
}
