// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt tests drive real widgets, so they need a QApplication; headless unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/classic_look.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavik::UseClassicLook();
  return RUN_ALL_TESTS();
}
