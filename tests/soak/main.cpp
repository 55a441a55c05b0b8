// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-soak: writes random layouts to a panel through the window and reads each back, counting
// every read that does not give back what was written.
#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <iostream>
#include <random>

#include "tests/soak/soak.h"

int main(int argc, char** argv) {
  tavik::soak::SoakOptions options;
  options.panelProgram = TAVIK_PANEL_PATH;
  options.pauseMs = 20;
  options.seed = std::random_device{}();

  CLI::App app{
      "Writes random layouts over every converter and both line modes to a panel through the "
      "window, on the program's own port code, and reads each back. Without --port it starts "
      "tavik-panel on a pseudo-terminal. Exit code 0: every layout came back as written; 1: some "
      "did not; 2: no panel or port."};
  app.add_option("--rounds", options.rounds, "round trips to make")
      ->check(CLI::Range(1, 1'000'000))
      ->capture_default_str();
  app.add_option("--seed", options.seed, "seed of the random layouts (printed when not given)");
  app.add_option("--port", options.port, "a port with a panel on it instead of tavik-panel");
  app.add_option("--panel", options.panelProgram, "the tavik-panel to start")
      ->capture_default_str();
  app.add_option("--pause-ms", options.pauseMs,
                 "pause between the two write frames; the window's own is 200")
      ->check(CLI::Range(0, 10'000))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  QCoreApplication qt(argc, argv);  // the port code wants one; its loop never runs
  const auto report = tavik::soak::RunSoak(options, std::cout);
  if (!report.started)
    return 2;
  return report.mismatches == 0 ? 0 : 1;
}
