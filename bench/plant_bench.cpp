// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli apply and check over a plant as they ship, each a whole process, against virtual
// panels at the line's own pace (tavik-panel --line-rate): one panel alone, 8 and 32 on
// pseudo-terminals of their own, and 8 behind one ser2net (rfc2217://). Every apply writes every
// panel: the plant alternates between two layouts from round to round. The panels of a plant run
// side by side, so a plant should take about as long as its slowest panel, not the sum of them:
// the limit is twice one panel's time for a plant whose panels all run at once, and that times
// the number of turns for 32 panels at the default 8 at a time.
// Usage: plant_bench [--rounds N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/timed_process.h"
#include "tests/support/panel_process.h"
#include "tests/support/serial_server_process.h"

extern char** environ;

namespace {

using namespace tavik;
using Steady = std::chrono::steady_clock;

using Run = bench::TimedRun;

// One tavik-cli process from its start to its reaped end, all it said kept.
Run RunCli(const std::vector<std::string>& args) {
  return bench::RunTimed(args, true);
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A plant of `ports`, every panel on `layout`.
std::string WritePlant(const std::filesystem::path& folder, const std::string& name,
                       const std::vector<std::string>& ports, const std::string& layout) {
  const auto path = folder / (name + "-" + layout);
  std::ofstream plant(path);
  plant << "{\"panels\": [";
  for (std::size_t i = 0; i < ports.size(); ++i) {
    plant << (i == 0 ? "" : ",\n  ") << "{\"name\": \"" << name << " " << i + 1
          << "\", \"port\": \"" << ports[i] << "\", \"layout\": \"" << TAVIK_EXAMPLES_DIR << "/"
          << layout << "\"}";
  }
  plant << "]}\n";
  return path.string();
}

struct Plant {
  std::string name;
  std::vector<std::string> ports;
  std::vector<std::string> options;  // --jobs
  double limitTurns;                 // the limit, in one panel's times
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 6;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::atoi(argv[i + 1]);
  }
  rounds += rounds % 2;  // each plant ends on the layout the next one's first round changes
  std::vector<std::unique_ptr<PanelProcess>> panels;
  std::vector<std::string> terminals;
  for (int i = 0; i < 32 + 8; ++i) {
    panels.push_back(std::make_unique<PanelProcess>(TAVIK_PANEL_PATH, std::filesystem::path{},
                                                    std::vector<std::string>{"--line-rate"}));
    if (!panels.back()->started()) {
      std::fprintf(stderr, "plant_bench: tavik-panel did not start\n");
      return 1;
    }
    terminals.push_back(panels.back()->terminal());
  }
  // The last eight behind one server, as the lines of a cabinet.
  const std::vector<std::string> served(terminals.end() - 8, terminals.end());
  SerialServerProcess server(served);
  if (!server.started()) {
    std::fprintf(stderr, "plant_bench: ser2net did not start: %s\n", server.Output().c_str());
    return 1;
  }
  std::vector<std::string> network;
  for (std::size_t i = 0; i < served.size(); ++i)
    network.push_back(server.Rfc2217Name(i));

  const auto folder =
      std::filesystem::temp_directory_path() / ("tavik_plant_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<std::string> first8(terminals.begin(), terminals.begin() + 8);
  const std::vector<std::string> first32(terminals.begin(), terminals.begin() + 32);
  const std::vector<Plant> plants{
      {"1 panel, its pty", {terminals[0]}, {}, 1},
      {"8 panels, each its pty", first8, {}, 2},
      {"32 panels, each its pty, 8 at a time", first32, {}, 2 * 4},
      {"32 panels, each its pty, --jobs 32", first32, {"--jobs", "32"}, 2},
      {"8 panels behind one ser2net, rfc2217://", network, {}, 2},
  };
  const std::vector<std::string> layouts{"pellan.json", "dcm2.json"};

  std::printf("tavik-cli apply and check against tavik-panel --line-rate, %d rounds (medians):\n",
              rounds);
  std::vector<double> single;  // one panel's apply and check, the unit of the limits
  for (const std::string command : {"apply", "check"}) {
    for (const Plant& plant : plants) {
      std::vector<double> clean, all;  // runs in which every panel did its part; every run
      std::size_t spoiled = 0;         // panels whose exchange did not: a reply cut short
      std::string said;                // what the last of them said
      for (int round = 0; round < rounds; ++round) {
        // apply: the other layout each round, so that every panel is written and read back.
        const std::string& layout = layouts[static_cast<std::size_t>(round) % layouts.size()];
        std::vector<std::string> args{TAVIK_CLI_PATH, command};
        args.insert(args.end(), plant.options.begin(), plant.options.end());
        args.push_back(WritePlant(folder, "p", plant.ports, layout));
        const Run run = RunCli(args);
        all.push_back(run.ms);
        std::size_t failed = 0;
        std::istringstream lines(run.said);
        for (std::string line; std::getline(lines, line);) {
          const bool done = line.ends_with(command == "apply" ? ": written and verified"
                                                              : ": holds its layout") ||
                            line.find(command == "apply" ? ": written and verified ("
                                                         : ": differs: ") != std::string::npos;
          if (line.starts_with("p ") && !done) {
            ++failed;
            said = line;
          }
        }
        spoiled += failed;
        if (failed == 0) {
          clean.push_back(run.ms);
          continue;
        }
        // A run cut short leaves some panels on the old layout: the next round is to find every
        // panel on this one, so that it writes them all again.
        if (command == "apply") {
          for (int repair = 0; repair < 5 && RunCli(args).code != 0; ++repair) {
          }
        }
      }
      // Every run counts: a reply cut short ends its panel early, so such a run is if anything
      // the faster; how many panels it befell is told beside.
      const std::vector<double>& times = all;
      const double median = Median(times);
      if (plant.ports.size() == 1)
        single.push_back(median);
      const double unit = single.back();
      std::printf("  %s, %s: %.1f ms, %.2f times one panel's", command.c_str(), plant.name.c_str(),
                  median, unit > 0 ? median / unit : 0);
      std::printf("; %zu of %d runs clean (median %.1f ms)", clean.size(), rounds, Median(clean));
      if (spoiled > 0)
        std::printf("; %zu panel exchanges cut short, the last: %s", spoiled, said.c_str());
      std::printf("\n");
      if (plant.ports.size() > 1) {
        const double limit = plant.limitTurns * unit;
        std::printf("%s of %s: %.1f ms / %.1f ms = %.3f\n", command.c_str(), plant.name.c_str(),
                    median, limit, limit > 0 ? median / limit : 0);
      }
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
