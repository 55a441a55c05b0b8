// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli: the window's exchanges with the panel, for scripts and for many panels in a row.
#include <signal.h>
#include <unistd.h>

#include <iostream>

#include <QCoreApplication>

#include "programs/cli/cli.h"
#include "programs/cli/output_file.h"
#include "programs/cli/standard_streams.h"
#include "programs/command_line/command_line.h"
#include "programs/stop_signals/stop_aware_output.h"
#include "programs/stop_signals/stop_signals.h"
#include "transports/all_ports.h"

int main(int argc, char** argv) {
  tavik::cli::HoldClosedStandardDescriptors();
  // A file size limit makes a write fail with EFBIG, which is reported, instead of killing us.
  ::signal(SIGXFSZ, SIG_IGN);
  // A reader of our output that has gone (`tavik-cli read | :`) makes a write fail with EPIPE,
  // which is reported as exit 5 once the port is closed in order, instead of killing us.
  ::signal(SIGPIPE, SIG_IGN);
  // SIGINT, SIGTERM and SIGHUP end waits and pauses at once; the command then returns as on any
  // failure, which closes the port with its settings restored and its lock released.
  tavik::StopSignals::Install();
  // A reader that stops reading holds the output only until a stop signal comes.
  const tavik::StopAwareStream stopAwareOut(std::cout, STDOUT_FILENO);
  const tavik::StopAwareStream stopAwareErr(std::cerr, STDERR_FILENO);
  // Names, paths and values quoted from outside reach the terminal with their controls escaped.
  // On a terminal whose locale is not UTF-8 (KOI8-R, say) they are written in its charset.
  const tavik::TerminalSafeOutput safeOut(std::cout, tavik::TerminalCharset(STDOUT_FILENO));
  const tavik::TerminalSafeOutput safeErr(std::cerr, tavik::TerminalCharset(STDERR_FILENO));

  int code = tavik::cli::kExitOk;
  {
    // Qt Serial Port wants an application object; it must not see our arguments.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    tavik::SignalClock clock;
    tavik::AllPorts ports(clock);
    tavik::cli::Context context{ports, clock, std::cin, std::cout, std::cerr};
    context.inDescriptor = STDIN_FILENO;
    context.outDescriptor = STDOUT_FILENO;
    code = tavik::cli::Run({argv + 1, argv + argc}, context);
  }
  if (tavik::StopSignals::Received() != 0)
    tavik::StopSignals::EndByReceivedSignal();
  // What went to standard output must have arrived (a full disk, a closed pipe); a command that
  // failed has said so already.
  if (code == tavik::cli::kExitOk &&
      !tavik::cli::FlushChecked(std::cout, "tavik-cli: standard output", std::cerr))
    code = tavik::cli::kExitOutputFailed;
  return code;
}
