// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli scan: which of the ports a panel answers on, all of them asked at once. Each port is
// told in the order given, as soon as it and every port before it are known.
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "port/parallel_ports.h"
#include "programs/cli/commands.h"
#include "protocol/port_probe_words.h"

namespace tavik::cli {

namespace {

// Descriptors one probe may hold at once: the claim's, Qt's, a lock file's, a pipe or two.
constexpr rlim_t kDescriptorsPerProbe = 8;
// Left for the program itself: its standard streams, Qt's own, a trace file.
constexpr rlim_t kDescriptorsKept = 32;

// As many probes as the limit on open files lets run together.
std::size_t ProbesTheDescriptorsAllow() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return SIZE_MAX;
  if (limit.rlim_cur <= kDescriptorsKept + kDescriptorsPerProbe)
    return 1;
  return static_cast<std::size_t>((limit.rlim_cur - kDescriptorsKept) / kDescriptorsPerProbe);
}

// Every field in every entry: a field that does not apply to the port's status is null.
nlohmann::json JsonOf(const ProbeResult& result) {
  using Status = ProbeResult::Status;
  nlohmann::json json{{"port", result.port},  {"status", ProbeStatusName(result.status)},
                      {"converter", nullptr}, {"family", nullptr},
                      {"time", nullptr},      {"screens", nullptr},
                      {"lines", nullptr},     {"names", nullptr},
                      {"holder", nullptr},    {"reason", nullptr},
                      {"bytes", nullptr},     {"milliseconds", result.elapsedMs}};
  if (result.status == Status::kPanel) {
    const ReadReply& reply = *result.reply;
    if (const auto converter = ProbedConverter(reply))
      json["converter"] = std::string(*converter);
    json["family"] = reply.family;
    json["time"] = reply.time;
    json["screens"] = reply.screens;
    if (reply.lines)
      json["lines"] = *reply.lines;
    json["names"] = FirstScreenNames(reply);
  }
  if (result.status == Status::kHeld || result.status == Status::kOpenFailed)
    json["reason"] = result.failure.words;
  if (!result.failure.holder.empty())
    json["holder"] = result.failure.holder;
  if (result.status == Status::kNotAPanel)
    json["bytes"] = result.bytes;
  return json;
}

// The probes' verdicts, told in the order of the ports as they come in.
class Verdicts {
 public:
  Verdicts(std::size_t count, const ScanOptions& options, std::ostream& out)
      : results_(count), options_(options), out_(out) {}

  void Set(std::size_t index, ProbeResult result) {
    const std::lock_guard lock(mutex_);
    results_[index] = std::move(result);
    if (!options_.json) {
      // A port given up at Ctrl+C is no finding.
      for (; told_ < results_.size() && results_[told_]; ++told_) {
        if (results_[told_]->status != ProbeResult::Status::kInterrupted)
          Tell(*results_[told_]);
      }
      out_.flush();
    }
  }

  // After the last probe: what is known and not yet told, and the exit code for it all.
  int Finish(bool interrupted) {
    const std::lock_guard lock(mutex_);
    auto list = nlohmann::json::array();
    bool panel = false, opened = false;
    for (std::size_t i = 0; i < results_.size(); ++i) {
      const auto& result = results_[i];
      if (!result || result->status == ProbeResult::Status::kInterrupted)
        continue;
      panel |= result->status == ProbeResult::Status::kPanel;
      opened |= result->status != ProbeResult::Status::kHeld &&
                result->status != ProbeResult::Status::kOpenFailed;
      if (options_.json)
        list.push_back(JsonOf(*result));
      else if (i >= told_)
        Tell(*result);
    }
    if (options_.json)
      out_ << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (interrupted)
      return kExitInterrupted;
    return panel ? kExitOk : opened ? kExitNoReply : kExitPortFailed;
  }

 private:
  void Tell(const ProbeResult& result) {
    out_ << result.port << ": " << DescribeProbe(result, options_.waitMs, Language::kEnglish)
         << '\n';
  }

  std::mutex mutex_;
  std::vector<std::optional<ProbeResult>> results_;
  std::size_t told_ = 0;
  const ScanOptions& options_;
  std::ostream& out_;
};

}  // namespace

int ScanCommand(const ScanOptions& options, Context& context) {
  std::vector<std::string> names;
  for (const auto& name : options.ports) {
    if (name.empty()) {
      context.err << "PORT: empty; name a serial port, e.g. /dev/ttyUSB0 (tavik-cli ports lists "
                     "them)\n";
      return kExitBadInput;
    }
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);  // a port named twice is asked once
  }
  if (options.ports.empty()) {
    for (const auto& port : context.ports.ListPorts())
      names.push_back(port.name);
  }
  if (names.empty()) {
    context.err << "no serial port found to ask; name the ports, e.g. tavik-cli scan "
                   "/dev/ttyUSB0 rfc2217://server:2217\n";
    return kExitPortFailed;
  }

  // Each probe traces into a log of its own, handed on whole when the probe ends, as check and
  // apply hand on each panel's: two ports' lines never interleave.
  std::mutex traceMutex;
  const auto trace = context.log.onEntry;
  Verdicts verdicts(names.size(), options, context.out);
  const std::size_t jobs = std::min(options.jobs, ProbesTheDescriptorsAllow());
  ForEachInParallel(
      names.size(), jobs,
      [&](std::size_t index) {
        std::vector<TraceEntry> entries;
        ExchangeLog log;
        if (trace)
          log.onEntry = [&entries](const TraceEntry& entry) { entries.push_back(entry); };
        ProbeResult result =
            ProbePort(context.ports, context.clock, names[index], options.waitMs, log);
        {
          const std::lock_guard lock(traceMutex);
          for (const TraceEntry& entry : entries)
            trace(entry);
        }
        verdicts.Set(index, std::move(result));
      },
      [&] { return context.clock.Cancelled(); });
  return verdicts.Finish(context.clock.Cancelled());
}

}  // namespace tavik::cli
