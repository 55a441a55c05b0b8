// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli: the window's exchanges with the panel, for scripts and for many panels in a row.
#include <signal.h>

#include <csignal>
#include <iostream>

#include <QCoreApplication>

#include "link/clock.h"
#include "qt/qt_serial_port.h"
#include "tools/cli/cli.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
  g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt Serial Port wants an application object; it must not see our arguments.
  int qtArgc = 1;
  QCoreApplication application(qtArgc, argv);

  // The display test ends its current frame and stops cleanly on Ctrl+C.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  tavik::QtPortProvider ports;
  tavik::cli::Context context{ports, tavik::SystemClock(), std::cin, std::cout, std::cerr};
  context.stopRequested = [] { return g_interrupted != 0; };
  return tavik::cli::Run({argv + 1, argv + argc}, context);
}
