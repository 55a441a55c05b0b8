// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/plant_commands.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/layout_diff.h"
#include "layout/catalogue.h"
#include "programs/cli/face_images.h"
#include "programs/cli/layout_input.h"
#include "programs/cli/output_file.h"
#include "programs/command_line/command_line.h"
#include "programs/stop_signals/stop_signals.h"
#include "protocol/exchange_words.h"
#include "protocol/failure_detail.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "text/byte_count.h"
#include "transports/network/network_words.h"
#include "transports/network/port_url.h"

namespace tavik::cli {

namespace {

// A read takes the panel's lines from its reply; this is only where the decoder starts.
constexpr int kStartLines = 8;

// How a panel came out, worst last within each command's own outcomes.
enum class PanelStatus {
  kNotStarted,    // the run was interrupted before the panel's turn
  kHolds,         // check: the panel holds its layout
  kDiffers,       // check: it holds something else
  kUnchanged,     // apply: it held its layout already, nothing was sent but the read
  kWritten,       // apply: it differed, was written, and holds its layout now
  kStillDiffers,  // apply: written, and read back still different
  kNoAnswer,      // no reply, or none that could be taken
  kPortFailed,    // the port did not open, or its server refused it
  kInterrupted,   // a stop signal came during the panel's exchanges
};

struct StatusWords {
  std::string_view report;  // the report's value
  std::string_view line;    // what the panel's line says
};

constexpr std::array<StatusWords, 9> kStatusWords = {{
    {"not_started", "not started: interrupted"},
    {"holds", "holds its layout"},
    {"differs", "differs"},
    {"unchanged", "unchanged, holds its layout"},
    {"written", "written and verified"},
    {"still_differs", "still differs after the write"},
    {"no_answer", "no answer"},
    {"port_failed", "port failed"},
    {"interrupted", "interrupted"},
}};

const StatusWords& WordsOf(PanelStatus status) {
  return kStatusWords[static_cast<std::size_t>(status)];
}

struct PanelOutcome {
  PanelStatus status = PanelStatus::kNotStarted;
  std::vector<std::string> differences = {};  // check: what the panel holds otherwise; apply: after
  std::size_t differedBefore = 0;             // apply: how many fields a write put right
  std::string detail = {};                    // why: a port's failure, how a wait ended
  std::uint32_t ms = 0;
  std::optional<PanelLayout> face = {};  // what the panel holds, as last read
};

// Every difference in words, the lines by their names where the families differ, as
// `write --verify` lists them; between the file and the panel where nothing was written.
std::vector<std::string> Differences(const PanelLayout& layout, const ReadReply& read,
                                     ComparedSides sides) {
  std::vector<std::string> words;
  const bool byMeaning = LinesDifferInMeaning(layout, read);
  for (const auto& diff : DiffLayouts(layout, read)) {
    if (byMeaning && diff.field == LayoutDifference::Field::kLine) {
      words.push_back(DescribeDifference(
          diff, Language::kEnglish, NamedCode(layout.converter, diff.written),
          NamedCode(ConverterOfFamily(read.family), diff.read.value_or(-1)), sides));
    } else {
      words.push_back(DescribeDifference(diff, Language::kEnglish, sides));
    }
  }
  return words;
}

std::string CountOf(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// "differs: 3 fields, first layout[0][1]: written 5, read 7"
std::string PanelLine(const std::string& name, const PanelOutcome& outcome) {
  std::string line = name + ": " + std::string(WordsOf(outcome.status).line);
  if (!outcome.differences.empty()) {
    line += ": " + CountOf(outcome.differences.size(), "field") + ", first " +
            outcome.differences.front();
  } else if (outcome.status == PanelStatus::kWritten) {
    line += " (" + CountOf(outcome.differedBefore, "field") + " put right)";
  }
  if (!outcome.detail.empty())
    line += ": " + outcome.detail;
  return line;
}

// The worst outcome decides: a port that failed, then a panel that did not answer, then one
// that differs.
int ExitCodeOf(const std::vector<PanelOutcome>& outcomes) {
  const auto any = [&outcomes](std::initializer_list<PanelStatus> statuses) {
    return std::any_of(outcomes.begin(), outcomes.end(), [&statuses](const PanelOutcome& outcome) {
      return std::find(statuses.begin(), statuses.end(), outcome.status) != statuses.end();
    });
  };
  if (any({PanelStatus::kPortFailed}))
    return kExitPortFailed;
  if (any({PanelStatus::kNoAnswer}))
    return kExitNoReply;
  if (any({PanelStatus::kDiffers, PanelStatus::kStillDiffers}))
    return kExitMismatch;
  return kExitOk;
}

// "8 panels: 6 hold their layout, 1 differs, 1 no answer"
std::string Summary(const std::vector<PanelOutcome>& outcomes) {
  std::string text = CountOf(outcomes.size(), "panel") + ":";
  bool first = true;
  for (std::size_t s = 0; s < kStatusWords.size(); ++s) {
    const auto count = static_cast<std::size_t>(
        std::count_if(outcomes.begin(), outcomes.end(), [s](const PanelOutcome& outcome) {
          return static_cast<std::size_t>(outcome.status) == s;
        }));
    if (count == 0)
      continue;
    text += std::string(first ? " " : ", ") + std::to_string(count) + " " +
            std::string(kStatusWords[s].report);
    first = false;
  }
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// The plant's panels, every one checked; nullopt, with every fault on `err`, when the file is
// refused.
std::optional<std::vector<PlantPanel>> LoadPlant(const std::string& path, Context& context,
                                                 int& exitCode) {
  const LayoutText plant = ReadLayoutText(path, context);
  if (!plant.text) {
    exitCode = plant.exitCode;
    return std::nullopt;
  }
  PlantLookups lookups;
  lookups.lineOf = PlantPortLine;
  lookups.readLayout = [&context](const std::string& file,
                                  std::string& why) -> std::optional<std::string> {
    std::ostringstream said;
    Context quiet{context.ports, context.clock, context.in, context.out, said};
    LayoutText text = ReadLayoutText(file, quiet);
    if (!text.text) {
      // "FILE: cannot read: why" without its file, which the fault names itself.
      why = said.str();
      if (const auto colon = why.rfind(": "); colon != std::string::npos)
        why.erase(0, colon + 2);
      while (!why.empty() && why.back() == '\n')
        why.pop_back();
    }
    return std::move(text.text);
  };
  try {
    return ParsePlantFile(*plant.text, path, std::filesystem::path(path).parent_path().string(),
                          lookups);
  } catch (const PlantFileError& error) {
    context.err << error.what() << '\n';
    exitCode = context.clock.Cancelled() ? kExitInterrupted : kExitBadInput;
    return std::nullopt;
  }
}

// What a read on an open port gave: the panel's layout, or how the panel came out.
struct PanelRead {
  std::optional<ReadReply> reply;
  PanelStatus status = PanelStatus::kNoAnswer;
  std::string detail;
};

PanelRead ReadOn(SerialPort& port, const std::string& portName, Clock& clock, ExchangeLog& log) {
  Bytes tx, rx;
  if (!RequestLayout(port, clock, tx, rx)) {
    if (clock.Cancelled()) {
      log.Event(InBoth(ExchangeEndWords(ExchangeEnd::kReadCancelled)));
      return {std::nullopt, PanelStatus::kInterrupted, "while reading"};
    }
    log.Event(InBoth(ExchangeEndWords(ExchangeEnd::kReadUnanswered)));
    if (const auto refused = port.RefusedAfterOpening())
      return {std::nullopt, PanelStatus::kPortFailed, portName + ": " + refused->words};
    return {std::nullopt, PanelStatus::kNoAnswer, NoReplyDetail(log.LastWait())};
  }
  const DecodedReply decoded = DecodeReadReply(rx, kStartLines);
  log.Event(InBoth(
      ExchangeEndWords(decoded.reply ? ExchangeEnd::kReadDecoded : ExchangeEnd::kReadNotAReply)));
  if (!decoded.reply) {
    return {std::nullopt, PanelStatus::kNoAnswer,
            FillIn(ReadProblemWords(*decoded.problem).en, {ByteCount(rx.size())}) + "; " +
                NotAReplyDetail(rx.size(), log.LastWait())};
  }
  return {decoded.reply, PanelStatus::kHolds, {}};
}

// What each panel is doing. On a terminal that has room for the plant, one line a panel, each
// redrawn in place as its panel moves on; elsewhere (a pipe, a file) each panel's line once it has
// ended, in the order they end.
class Progress {
 public:
  Progress(Context& context, const std::vector<PlantPanel>& panels) : out_(context.out) {
    winsize size{};
    const char* term = std::getenv("TERM");
    inPlace_ = context.outDescriptor >= 0 && ::isatty(context.outDescriptor) &&
               ::ioctl(context.outDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
               panels.size() + 1 < size.ws_row && term != nullptr &&
               std::string_view(term) != "dumb";
    if (!inPlace_)
      return;
    columns_ = size.ws_col;
    for (const PlantPanel& panel : panels) {
      names_.push_back(panel.name);
      out_ << Fit(panel.name + ": waiting") << '\n';
    }
    out_.flush();
  }

  // The panel's line: what it is doing now, or once `ended` how it came out.
  void Show(std::size_t index, const std::string& line, bool ended) {
    if (!inPlace_) {
      if (ended)
        out_ << line << std::endl;
      return;
    }
    const std::size_t up = names_.size() - index;
    WriteTerminalControl(out_, "\r\x1b[" + std::to_string(up) + "A\x1b[2K");
    out_ << Fit(line) << '\n';
    if (up > 1)
      WriteTerminalControl(out_, "\x1b[" + std::to_string(up - 1) + "B");
    out_.flush();
  }
  void Stage(std::size_t index, std::string_view stage) {
    if (inPlace_)
      Show(index, names_[index] + ": " + std::string(stage), false);
  }

 private:
  // At most a line of the terminal, so that no line wraps and moves the others: cut after as many
  // characters as the terminal has columns, less one.
  std::string Fit(const std::string& line) const {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
      if (starts && ++characters == columns_)
        return line.substr(0, i);
    }
    return line;
  }

  std::ostream& out_;
  bool inPlace_ = false;
  std::size_t columns_ = 0;
  std::vector<std::string> names_;
};

// One run of check or apply over the plant: the panels' outcomes, their lines as each ends, and
// their traces, each whole, so that two panels' lines never interleave.
class PlantRun {
 public:
  PlantRun(const std::vector<PlantPanel>& panels, bool apply, Context& context)
      : panels_(panels),
        apply_(apply),
        context_(context),
        progress_(context, panels),
        outcomes_(panels.size()) {}

  void Run(std::size_t jobs) {
    ForEachInParallel(
        panels_.size(), jobs, [this](std::size_t index) { RunPanel(index); },
        [this] { return context_.clock.Cancelled(); });
    for (std::size_t i = 0; i < panels_.size(); ++i) {
      if (outcomes_[i].status == PanelStatus::kNotStarted)
        progress_.Show(i, PanelLine(panels_[i].name, outcomes_[i]), true);
    }
  }

  const std::vector<PanelOutcome>& Outcomes() const { return outcomes_; }

 private:
  // On the panel's own thread, from the port's open to its close.
  void RunPanel(std::size_t index) {
    const PlantPanel& panel = panels_[index];
    const auto start = std::chrono::steady_clock::now();
    std::vector<TraceEntry> trace;
    ExchangeLog log;
    if (context_.log.onEntry)
      log.onEntry = [&trace](const TraceEntry& entry) { trace.push_back(entry); };
    const auto stage = [this, index](std::string_view what) {
      const std::lock_guard lock(mutex_);
      progress_.Stage(index, what);
    };
    PanelOutcome outcome = Exchange(panel, log, stage);
    outcome.ms = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
    const std::lock_guard lock(mutex_);
    if (context_.log.onEntry) {
      for (const TraceEntry& entry : trace)
        context_.log.onEntry(entry);
    }
    progress_.Show(index, PanelLine(panel.name, outcome), true);
    outcomes_[index] = std::move(outcome);
  }

  PanelOutcome Exchange(const PlantPanel& panel, ExchangeLog& log,
                        const std::function<void(std::string_view)>& stage) {
    Clock& clock = context_.clock;
    stage("opening the port");
    OpenFailure failure;
    const auto port = OpenTracedPort(context_.ports, panel.port, log, failure);
    if (!port) {
      if (failure.cause == OpenCause::kCancelled)
        return {.status = PanelStatus::kInterrupted, .detail = "while opening the port"};
      return {.status = PanelStatus::kPortFailed, .detail = panel.port + ": " + failure.words};
    }
    stage("reading");
    const PanelRead read = ReadOn(*port, panel.port, clock, log);
    if (!read.reply)
      return {.status = read.status, .detail = read.detail};
    std::vector<std::string> differences =
        Differences(panel.layout, *read.reply, ComparedSides::kFileAndPanel);
    if (!apply_) {
      return {.status = differences.empty() ? PanelStatus::kHolds : PanelStatus::kDiffers,
              .differences = std::move(differences),
              .face = LayoutOfReply(*read.reply)};
    }
    if (differences.empty())
      return {.status = PanelStatus::kUnchanged, .face = LayoutOfReply(*read.reply)};
    if (clock.Cancelled())
      return {.status = PanelStatus::kInterrupted, .detail = "before the write, nothing sent"};
    stage("writing");
    WriteOutcome written = WriteOutcome::kCancelled;
    {
      // The names frame and the units frame go out together: a stop signal waits for both.
      const StopHeld held;
      Bytes tx, rx;
      written = WriteLayout(*port, clock, panel.layout, tx, rx);
      log.Event(InBoth(ExchangeEndWords(WriteExchangeEnd(written))));
    }
    if (written == WriteOutcome::kCancelled)
      return {.status = PanelStatus::kInterrupted, .detail = "during the write"};
    if (written != WriteOutcome::kOk) {
      if (const auto refused = port->RefusedAfterOpening())
        return {.status = PanelStatus::kPortFailed, .detail = panel.port + ": " + refused->words};
      return {.status = PanelStatus::kNoAnswer,
              .detail = "to the write: " +
                        NoReplyDetail(log.LastWait(), written == WriteOutcome::kNoReplyToUnits
                                                          ? UnansweredFrame::kUnits
                                                          : UnansweredFrame::kNamesOrRead)};
    }
    if (clock.Cancelled())
      return {.status = PanelStatus::kInterrupted, .detail = "written whole, not read back"};
    stage("reading back");
    const PanelRead back = ReadOn(*port, panel.port, clock, log);
    if (!back.reply) {
      return {.status = back.status,
              .detail = back.status == PanelStatus::kInterrupted
                            ? "written whole, the read back cut short"
                            : "written, the read back: " + back.detail};
    }
    std::vector<std::string> after =
        Differences(panel.layout, *back.reply, ComparedSides::kWrittenAndRead);
    return {.status = after.empty() ? PanelStatus::kWritten : PanelStatus::kStillDiffers,
            .differences = std::move(after),
            .differedBefore = differences.size(),
            .face = LayoutOfReply(*back.reply)};
  }

  const std::vector<PlantPanel>& panels_;
  bool apply_;
  Context& context_;
  std::mutex mutex_;  // the output, the trace and the outcomes
  Progress progress_;
  std::vector<PanelOutcome> outcomes_;
};

std::string ReportText(const std::string& plant, bool apply, const std::vector<PlantPanel>& panels,
                       const std::vector<PanelOutcome>& outcomes, int exitCode) {
  using nlohmann::json;
  json report = {{"plant", plant}, {"command", apply ? "apply" : "check"}, {"exit", exitCode}};
  json rows = json::array();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const PanelOutcome& outcome = outcomes[i];
    rows.push_back({{"name", panels[i].name},
                    {"port", panels[i].port},
                    {"layout", panels[i].layoutFile},
                    {"status", WordsOf(outcome.status).report},
                    {"differences", outcome.differences},
                    {"detail", outcome.detail},
                    {"ms", outcome.ms}});
    if (apply)
      rows.back()["corrected"] = outcome.differedBefore;
  }
  report["panels"] = std::move(rows);
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

int RunPlant(const PlantOptions& options, bool apply, Context& context) {
  std::optional<OutputFile> report =
      options.report.empty() ? std::nullopt : OutputFile::Prepare(options.report, context.err);
  if (!options.report.empty() && !report)
    return kExitBadInput;
  int exitCode = kExitOk;
  const auto panels = LoadPlant(options.file, context, exitCode);
  if (!panels)
    return exitCode;

  PlantRun run(*panels, apply, context);
  run.Run(options.jobs);
  // A stop signal ends the tool by that signal, whatever the panels did before it.
  exitCode = context.clock.Cancelled() ? kExitInterrupted : ExitCodeOf(run.Outcomes());
  context.out << Summary(run.Outcomes()) << '\n';
  if (!options.faces.empty()) {
    std::vector<FaceImage> faces;
    for (std::size_t i = 0; i < panels->size(); ++i) {
      if (const auto& face = run.Outcomes()[i].face)
        faces.push_back({(*panels)[i].name, *face});
    }
    if (!DrawFaceImages(faces, options.faces, context.err) && exitCode == kExitOk)
      exitCode = kExitOutputFailed;
  }
  if (report) {
    // The exit code as the shell will see it: a stop signal's is 128 + the signal.
    const int signal = StopSignals::Received();
    const std::string text = ReportText(options.file, apply, *panels, run.Outcomes(),
                                        signal != 0 ? 128 + signal : exitCode);
    if (!report->Commit(text, context.err) && exitCode == kExitOk)
      exitCode = kExitOutputFailed;
  }
  return exitCode;
}

}  // namespace

PortLine PlantPortLine(const std::string& port) {
  if (IsNetworkPortName(port)) {
    const ParsedPortName parsed = ParseNetworkPortName(port);
    if (!parsed.name)
      return {{}, PortNameProblemText(*parsed.problem)};
    std::string host = parsed.name->host;
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return {"[" + host + "]:" + std::to_string(parsed.name->port), {}};
  }
  // A device by where its links lead: two links to one adapter are one line.
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(port), error);
  return {error ? port : canonical.string(), {}};
}

int CheckCommand(const PlantOptions& options, Context& context) {
  return RunPlant(options, false, context);
}

int ApplyCommand(const PlantOptions& options, Context& context) {
  return RunPlant(options, true, context);
}

PlantCommands::PlantCommands(CLI::App& app) {
  const auto add = [&app](const char* name, const char* what, PlantOptions& options,
                          const char* lines) {
    auto* command = app.add_subcommand(name, what);
    command->add_option("PLANT", options.file, "Plant file")->type_name("")->required();
    command
        ->add_option("--jobs", options.jobs,
                     "Panels on different ports at once (default " +
                         std::to_string(kDefaultParallelPorts) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, 256).description(""));
    command->add_option("--report", options.report, "Write every panel's outcome to FILE as JSON")
        ->type_name("FILE");
    command
        ->add_option("--faces", options.faces,
                     "Draw each panel's face, as read, to DIR/NAME.png as \"Вид панели\"\n"
                     "draws it (by the window program, tavik)")
        ->type_name("DIR");
    command->footer(
        std::string(
            "Plant file: {\"panels\": [{\"name\": \"Panel 1\", \"port\": \"/dev/ttyUSB0\",\n"
            "                           \"layout\": \"shop1.json\"}, ...]}\n"
            "Each layout file is named relative to the plant file. A plant file with any fault\n"
            "(a bad layout file, a name or a port given twice) is refused whole, nothing sent.\n") +
        lines +
        "Exit codes: 0 every panel holds its layout, 2 bad plant file or argument (nothing\n"
        "sent), 3 a port could not be opened, 1 a panel gave no answer, 4 a panel differs;\n"
        "the first of 3, 1, 4 that applies. 5 the --report or --trace file, or a face, could\n"
        "not be written whole.");
    return command;
  };
  check_ =
      add("check", "Read every panel of a plant file and compare it with its layout", checkOptions_,
          "One line a panel: holds its layout, differs (how, and the first difference),\n"
          "no answer, or port failed (why).\n");
  apply_ =
      add("apply", "Write every panel of a plant file that does not hold its layout", applyOptions_,
          "Each panel is read first; only one that differs is written and read back.\n"
          "One line a panel: unchanged, written and verified, still differs after the\n"
          "write, no answer, or port failed (why).\n");
}

std::optional<int> PlantCommands::RunParsed(Context& context) const {
  if (check_->parsed())
    return CheckCommand(checkOptions_, context);
  if (apply_->parsed())
    return ApplyCommand(applyOptions_, context);
  return std::nullopt;
}

}  // namespace tavik::cli
