// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/stop_signals/stop_signals.h"
#include "programs/window/tavik_app.h"

// The one application object, made when the program is loaded; it makes the rest when it runs.
tavik::CTavikApp theApp;

int main(int argc, char** argv) {
  // SIGTERM, SIGINT and SIGHUP end the window in order (see gui/stop_on_signal.h); once the port is
  // closed and the program has let go of everything, it ends by the same signal.
  tavik::StopSignals::Install();
  const int code = theApp.Run(argc, argv, tavik::StopSignals::WakeDescriptor());
  if (tavik::StopSignals::Received() != 0)
    tavik::StopSignals::EndByReceivedSignal();
  return code;
}
