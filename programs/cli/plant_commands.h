// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli check and apply: every panel of a plant file read and compared with its layout, and
// for apply written where it differs, the panels on different ports side by side.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/plant_file.h"
#include "port/parallel_ports.h"
#include "programs/cli/cli.h"

namespace tavik::cli {

struct PlantOptions {
  std::string file;
  std::size_t jobs = kDefaultParallelPorts;
  std::string report;  // a JSON file of every panel's outcome; none when empty
  std::string faces;   // a folder for each panel's face as PNG; none when empty
};

int CheckCommand(const PlantOptions& options, Context& context);
int ApplyCommand(const PlantOptions& options, Context& context);

// The line a port's name leads to, as the plant file's check tells two names of one line apart:
// a device by its canonical path, a network port by its server and port, whatever the scheme.
PortLine PlantPortLine(const std::string& port);

// check and apply on the tool's command line.
class PlantCommands {
 public:
  explicit PlantCommands(CLI::App& app);
  std::vector<CLI::App*> Commands() const { return {check_, apply_}; }
  // The exit code of the one that was parsed; nullopt when neither was.
  std::optional<int> RunParsed(Context& context) const;

 private:
  PlantOptions checkOptions_, applyOptions_;
  CLI::App* check_ = nullptr;
  CLI::App* apply_ = nullptr;
};

}  // namespace tavik::cli
