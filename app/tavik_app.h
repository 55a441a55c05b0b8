// SPDX-License-Identifier: GPL-3.0-or-later
// The application: reads the command line, then runs the main dialog modally; the program ends
// when the dialog does.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/cp1251.h"

namespace tavik {

class QtWindow;

struct StartOptions {
  QStringList extraPorts;  // --port, pseudo-terminals and the like, offered after the system's
  QString screenshotFile;  // --screenshot: render the started window to this PNG and leave
};

class CTavikApp {
 public:
  // Runs the whole program and returns its exit code. Makes the QApplication itself.
  int Run(int argc, char** argv);

 protected:
  // Runs the dialog until it ends; false, as there is nothing to do afterwards.
  bool InitInstance(const StartOptions& options);

 private:
  bool SaveScreenshot(QtWindow& window, const QString& file);

  Text title_;
  int exitCode_ = 0;
};

// The application title: the program file's name without its extension. It is the caption of
// the framework's own message boxes.
QString ApplicationTitle(const QString& programPath);

}  // namespace tavik
