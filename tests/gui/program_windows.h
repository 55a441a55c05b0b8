// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog and every window the program puts on and beside it, wired as the program wires them
// (DialogWindows), on scripted ports and a fake clock, the dialog started as the program starts
// it. The settings file is the test's.
#pragma once

#include <memory>
#include <string>

#include "dialog/tavik_dlg.h"
#include "gui/settings_file.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik::testing {

struct ProgramWindows {
  explicit ProgramWindows(const SettingsFile& settings)
      : windows(dialog, harness.qt(), settings,
                {[](const std::string&) {}, [](const std::string&) {}}) {
    dialog.OnInitDialog();
  }

  QtHarness harness;
  FakePorts ports;
  std::shared_ptr<FakeLine> line = ports.Add("/dev/ttyS0");
  FakeClock clock;
  CTavikDlg dialog{{harness.qt(), ports, clock, "tavik"}};
  DialogWindows windows;
};

}  // namespace tavik::testing
