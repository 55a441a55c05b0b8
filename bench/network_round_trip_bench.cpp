// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli's write, read and display test as they ship, each a whole process on its own clock and
// port, against one tavik-panel --line-rate: on the panel's own pseudo-terminal, and through
// ser2net serving that terminal on loopback, raw (socket://) and with RFC 2217 (rfc2217://). The
// three are run in turn, their order rotated each round, so that drift of the machine falls on
// all alike. The figures: what a network form's write and read take over the terminal's, held to
// a budget (a reply ends at its whole frame, so what is left is connecting and, for rfc2217://,
// setting the line and purging before each frame: 10 ms a read, 20 ms a write); and the display
// test's cadence, the mean interval between its frames in the tool's own trace, over the
// terminal's, at most 1 % slower.
// Usage: network_round_trip_bench [--rounds N] [--cadence-rounds N] [--gap-ms MS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/timed_process.h"
#include "tests/support/panel_process.h"
#include "tests/support/serial_server_process.h"

extern char** environ;

namespace {

using namespace tavik;
using Steady = std::chrono::steady_clock;

// What a network form may add over the terminal: connecting and, for rfc2217, setting the line
// and purging the server's buffer before each frame.
constexpr double kReadBudgetMs = 10;
constexpr double kWriteBudgetMs = 20;
// The display test's cadence through the network may be at most 1 % slower than the terminal's.
constexpr double kCadenceBudget = 0.01;
constexpr int kTestFrames = 11;  // a run of the display test: ten intervals

double Ms(Steady::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

using Run = bench::TimedRun;

// One tavik-cli process from its start to its reaped end, its standard error kept.
Run RunCli(const std::vector<std::string>& args) {
  Run run = bench::RunTimed(args, false);
  while (!run.said.empty() && run.said.back() == '\n')
    run.said.pop_back();
  return run;
}

// The intervals between the display-test frames of one `tavik-cli test` run, from the times of
// its trace's lines (HH:MM:SS.mmm, local time; a run never spans midnight here).
std::vector<double> FrameIntervals(const std::string& trace) {
  std::ifstream file(trace);
  std::vector<double> at;
  for (std::string line; std::getline(file, line);) {
    if (line.find("display-test frame") == std::string::npos || line.size() < 12)
      continue;
    const int h = std::stoi(line.substr(0, 2)), m = std::stoi(line.substr(3, 2));
    const double sec = std::stod(line.substr(6, 6));
    at.push_back((h * 60 + m) * 60000.0 + sec * 1000.0);
  }
  std::vector<double> intervals;
  for (std::size_t i = 1; i < at.size(); ++i)
    intervals.push_back(at[i] - at[i - 1]);
  return intervals;
}

struct Tally {
  std::vector<double> ms;
  int failed = 0;
  double mean() const {
    double sum = 0;
    for (double v : ms)
      sum += v;
    return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
  }
  double deviation() const {
    if (ms.size() < 2)
      return 0;
    const double m = mean();
    double sum = 0;
    for (double v : ms)
      sum += (v - m) * (v - m);
    return std::sqrt(sum / static_cast<double>(ms.size() - 1));
  }
};

// A failed exchange, with how long after the previous exchange's end it was started.
struct Failure {
  std::string what;
  std::string previous;
  double gapMs = 0;
  std::string error;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 40;
  int cadenceRounds = 10;
  int gapMs = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--cadence-rounds") == 0)
      cadenceRounds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--gap-ms") == 0)
      gapMs = std::atoi(argv[i + 1]);
  }

  PanelProcess panel(TAVIK_PANEL_PATH, {}, {"--line-rate"});
  if (!panel.started()) {
    std::fprintf(stderr, "network_round_trip_bench: tavik-panel did not start\n");
    return 1;
  }
  SerialServerProcess server(panel.terminal());
  if (!server.started()) {
    std::fprintf(stderr, "network_round_trip_bench: ser2net did not start: %s\n",
                 server.Output().c_str());
    return 1;
  }

  const std::array<std::string, 3> forms{"pty", "socket", "rfc2217"};
  const std::array<std::string, 3> ports{panel.terminal(), server.SocketName(),
                                         server.Rfc2217Name()};
  const std::string layout = std::string(TAVIK_EXAMPLES_DIR) + "/startup.json";
  struct Command {
    std::string name;
    double budgetMs;
  };
  const std::array<Command, 2> commands{Command{"write", kWriteBudgetMs},
                                        Command{"read", kReadBudgetMs}};

  std::map<std::string, Tally> tallies;  // "write socket", ...
  std::vector<Failure> failures;
  std::string previous = "(none)";
  auto previousEnd = Steady::now();
  for (int round = 0; round < rounds; ++round) {
    for (const Command& command : commands) {
      for (std::size_t k = 0; k < forms.size(); ++k) {
        const std::size_t f = (k + static_cast<std::size_t>(round)) % forms.size();
        std::vector<std::string> args{TAVIK_CLI_PATH, command.name, "--port", ports[f]};
        if (command.name == "write")
          args.push_back(layout);
        if (gapMs > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        const std::string what = command.name + " " + forms[f];
        const double gap = Ms(Steady::now() - previousEnd);
        const Run run = RunCli(args);
        previousEnd = Steady::now();
        Tally& tally = tallies[what];
        if (run.code == 0) {
          tally.ms.push_back(run.ms);
        } else {
          ++tally.failed;
          failures.push_back({what, previous, gap, run.said});
        }
        previous = what;
      }
    }
  }

  // The display test, ten intervals a run, the forms in turn.
  std::map<std::string, Tally> cadences;  // by form: every interval
  const std::string trace =
      (std::filesystem::temp_directory_path() / "tavik_net_bench_trace").string();
  for (int round = 0; round < cadenceRounds; ++round) {
    for (std::size_t k = 0; k < forms.size(); ++k) {
      const std::size_t f = (k + static_cast<std::size_t>(round)) % forms.size();
      std::filesystem::remove(trace);
      const Run run = RunCli({TAVIK_CLI_PATH, "test", "--trace=" + trace, "--frames",
                              std::to_string(kTestFrames), "--port", ports[f]});
      Tally& tally = cadences[forms[f]];
      const std::vector<double> intervals = FrameIntervals(trace);
      if (run.code != 0 || intervals.size() + 1 != kTestFrames) {
        ++tally.failed;
        failures.push_back({"test " + forms[f], previous, 0, run.said});
        continue;
      }
      tally.ms.insert(tally.ms.end(), intervals.begin(), intervals.end());
    }
  }
  std::filesystem::remove(trace);

  std::printf("tavik-cli round trips against tavik-panel --line-rate, %d rounds%s:\n", rounds,
              gapMs > 0 ? (", " + std::to_string(gapMs) + " ms apart").c_str() : "");
  for (const Command& command : commands) {
    for (const std::string& form : forms) {
      const Tally& tally = tallies[command.name + " " + form];
      std::printf("  %s on %s: mean %.1f ms, sd %.1f ms, of %zu", command.name.c_str(),
                  form.c_str(), tally.mean(), tally.deviation(), tally.ms.size());
      if (tally.failed > 0)
        std::printf(" (%d more failed)", tally.failed);
      std::printf("\n");
    }
  }
  for (const std::string& form : forms) {
    const Tally& tally = cadences[form];
    std::printf("  display test on %s: mean interval %.2f ms, sd %.2f ms, of %zu", form.c_str(),
                tally.mean(), tally.deviation(), tally.ms.size());
    if (tally.failed > 0)
      std::printf(" (%d runs failed)", tally.failed);
    std::printf("\n");
  }
  for (const Command& command : commands) {
    const Tally& local = tallies[command.name + " pty"];
    for (std::size_t f = 1; f < forms.size(); ++f) {
      const Tally& network = tallies[command.name + " " + forms[f]];
      if (network.ms.empty() || local.ms.empty())
        continue;
      const double difference = network.mean() - local.mean();
      std::printf("%s round trip through %s://, over the local pty: %.1f ms / %.1f ms = %.3f\n",
                  command.name.c_str(), forms[f].c_str(), difference, command.budgetMs,
                  difference / command.budgetMs);
      std::printf("  %s budget\n", difference <= command.budgetMs ? "within" : "OVER");
    }
  }
  const Tally& localCadence = cadences["pty"];
  for (std::size_t f = 1; f < forms.size(); ++f) {
    const Tally& network = cadences[forms[f]];
    if (network.ms.empty() || localCadence.ms.empty())
      continue;
    const double limit = localCadence.mean() * (1 + kCadenceBudget);
    std::printf(
        "display test cadence through %s://, over the local pty's + 1 %%: %.2f ms / %.2f "
        "ms = %.3f\n",
        forms[f].c_str(), network.mean(), limit, network.mean() / limit);
    std::printf("  %s budget\n", network.mean() <= limit ? "within" : "OVER");
  }
  if (!failures.empty()) {
    std::printf("  %zu exchanges failed:\n", failures.size());
    for (const Failure& failure : failures)
      std::printf("    %s, %.1f ms after %s ended: %s\n", failure.what.c_str(), failure.gapMs,
                  failure.previous.c_str(), failure.error.c_str());
  }
  return 0;
}
