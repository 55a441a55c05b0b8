// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line, read before any Qt application object exists: --help and
// --version are answered where there is no display at all.
#include <CLI/CLI.hpp>

#include "programs/command_line/command_line.h"
#include "programs/window/tavik_app.h"

#ifndef TAVIK_VERSION
// Lets the file compile when the build defines no version; FollowConventions is then given "0".
#define TAVIK_VERSION "0"
#endif

namespace tavik {

// Values are parsed into local std::string variables and copied to the StartOptions only after
// parsing succeeds, so a returned exit code leaves the caller's options unchanged. An empty result
// means the program should go on.
std::optional<int> ReadStartOptions(const std::vector<std::string>& args, StartOptions& options,
                                    std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Composes the screens of an indicator display panel and writes them to it over a serial "
      "port.",
      "tavik"};
  FollowConventions(app, TAVIK_VERSION);
  std::vector<std::string> ports;
  std::string screenshot;
  // expected(1) makes each --port take one value, since a vector option would otherwise swallow
  // the arguments after it; TakeAll keeps the values of every repetition, so "--port A --port B"
  // gives both.
  app.add_option("--port", ports,
                 "Also offer serial port PATH in the port list (a pseudo-terminal,\n"
                 "say), or a network port socket://HOST:PORT or\n"
                 "rfc2217://HOST:PORT; repeatable")
      ->type_name("PATH")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--screenshot", screenshot,
                 "Render the window as it is after start-up to FILE (PNG) and exit")
      ->type_name("FILE");
  // DrawSheetCommand reads "-" as standard input, so --sheet works without --layout.
  std::string sheet, layout = "-";
  auto* sheetOption = app.add_option("--sheet", sheet,
                                     "Draw the sheet of \"Вид панели\" for the layout file of\n"
                                     "--layout to FILE, PNG or SVG by its suffix, and exit;\n"
                                     "needs no display")
                          ->type_name("FILE");
  app.add_option("--layout", layout, "The layout file of --sheet; - (standard input) if not given")
      ->type_name("LAYOUT")
      ->needs(sheetOption);
  app.footer(
      "The window needs a display; with QT_QPA_PLATFORM=offscreen --screenshot runs "
      "without one.");
  if (const auto exit = ParseCommandLine(app, args, out, err))
    return exit;
  // Arguments arrive in the locale's encoding. Ports are appended to those already in the list,
  // whereas the three fields below are overwritten.
  for (const auto& port : ports)
    options.extraPorts.append(QString::fromLocal8Bit(port.c_str()));
  options.screenshotFile = QString::fromLocal8Bit(screenshot.c_str());
  // This is "-" even when no sheet was asked for, so it does not tell by itself that one is
  // wanted.
  options.sheetLayout = QString::fromLocal8Bit(layout.c_str());
  options.sheetFile = QString::fromLocal8Bit(sheet.c_str());
  return std::nullopt;
}

}  // namespace tavik
