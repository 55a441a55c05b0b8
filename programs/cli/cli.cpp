// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "programs/cli/capture_output.h"
#include "programs/cli/commands.h"
#include "programs/cli/plant_commands.h"
#include "programs/cli/trace_output.h"
#include "programs/command_line/command_line.h"
#include "protocol/layout_exchange.h"

namespace tavik::cli {

namespace {

// Turns one command line into one command's run and its exit code. Run declares the subcommands
// with their options bound to local structs, parses the arguments, and then hands the struct of
// the parsed command to the function that does the work. ports and show return early; for the rest
// the capture and the trace are opened and attached to the context's log before the command
// starts, and finished after it ends. A failure in either finish changes the exit code only when
// the command itself succeeded.
constexpr const char* kLayoutFileHelp =
    "Layout file: {\"converter\": \"Pellan\", \"time\": 5, \"screens\": 1, \"lines\": 3,\n"
    "              \"layout\": [[\"Ibat\", \"Ubat\", \"Qbat\"]]}\n"
    "Each line is a parameter name of the converter's lists or a code 0..255.\n\n";

// "--trace{-}" names the value a bare --trace takes; the help shows the flag as it is typed,
// with its optional value: --trace[=FILE].
class FlagNamesAsTyped : public CLI::Formatter {
 public:
  // Cuts the braces and what they hold, then appends the suffix at the end: in "--trace{-}" the
  // braces stand at 7 and 9, so three characters go and "--trace[=FILE]" is left. A name without
  // both braces comes back unchanged. When no opening brace is found, the second search starts at
  // npos and finds nothing either.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    const auto open = name.find('{');
    const auto close = name.find('}', open);
    if (open == std::string::npos || close == std::string::npos)
      return name;
    return name.erase(open, close - open + 1) + "[=FILE]";
  }
};

}  // namespace

int Run(const std::vector<std::string>& args, Context& context) {
  // Options and subcommands belong to this object; the raw pointers kept below are valid only
  // while it lives.
  CLI::App app{
      "Writes, reads and tests the layout of a tavik display panel on a serial port, and\n"
      "shows the face a layout file puts on it.",
      "tavik-cli"};
  // Set before any subcommand is added, because a subcommand copies its parent's formatter when it
  // is created.
  app.formatter(std::make_shared<FlagNamesAsTyped>());
  FollowConventions(app, TAVIK_VERSION);
  // Exactly one subcommand per run. The dispatch at the end rests on this: its last branch takes
  // what is left to be the test command.
  app.require_subcommand(1);

  // Parsing writes straight into this struct and the ones below through references, so they must
  // stay in scope until the parse is done. Their initial values are what a command gets for
  // options not given.
  PortsOptions ports;
  auto* portsCommand = app.add_subcommand(
      "ports", "List the serial ports with what the system knows of each device");
  portsCommand->add_flag("--json", ports.json, "Print the list as JSON");

  WriteOptions write;
  auto* writeCommand = app.add_subcommand("write", "Write a layout file to the panel");
  writeCommand
      ->add_option("--port", write.port,
                   "Serial port, e.g. /dev/ttyUSB0, or a port on a serial device\n"
                   "server: socket://HOST:PORT or rfc2217://HOST:PORT")
      ->type_name("PATH")
      ->required();
  writeCommand->add_option("FILE", write.file, "Layout file; - for standard input")
      ->type_name("")
      ->required();
  writeCommand->add_flag("--verify", write.verify,
                         "Read the layout back and list every field that differs (exit 4)");
  // All commands that trace share this one target, since a single command is parsed per run. Each
  // command still has an option object of its own, so the pointers are gathered to find out later
  // whether any of them was used.
  std::string traceTarget;
  std::vector<CLI::Option*> traceOptions;
  std::string captureTarget;
  std::vector<CLI::Option*> captureOptions;
  const auto addTrace = [&](CLI::App* command) {
    // A flag with an optional value: "--trace FILE" leaves FILE to the command.
    traceOptions.push_back(
        command->add_flag("--trace{-}", traceTarget,
                          "Print every byte sent and received, decoded, on standard error; "
                          "--trace=FILE appends it to FILE"));
    captureOptions.push_back(
        command
            ->add_option("--capture", captureTarget,
                         "Write every frame sent and reply received to FILE, a pcapng capture\n"
                         "for Wireshark (tavik.lua decodes it); exit 5 if it cannot be written")
            ->type_name("FILE"));
  };
  addTrace(writeCommand);
  // The constant is a plain pointer, which cannot be added to a literal; making it a std::string
  // first lets the two be joined.
  writeCommand->footer(std::string(kLayoutFileHelp) +
                       "Exit codes: 0 written (and the same when read back), 1 no reply or an\n"
                       "undecodable reply, 2 bad file or argument (nothing sent), 3 the port\n"
                       "cannot be opened (the message says why), 4 --verify found a difference,\n"
                       "5 the --trace file could not be written whole.");

  ShowOptions show;
  auto* showCommand =
      app.add_subcommand("show", "Print the panel's face for a layout file, without a port");
  showCommand->add_option("FILE", show.file, "Layout file; - for standard input")
      ->type_name("")
      ->required();
  showCommand->footer(std::string(kLayoutFileHelp) +
                      "Prints the converter, the time, the lines and the screens, then every\n"
                      "screen's names and units as the panel will show them.\n"
                      "Exit codes: 0 shown, 2 bad file or argument, 5 standard output could not\n"
                      "be written whole.");

  ReadOptions read;
  auto* readCommand = app.add_subcommand("read", "Read the panel's layout as a layout file");
  readCommand->add_option("--port", read.port, "Serial port or network port, as for write")
      ->type_name("PATH")
      ->required();
  readCommand->add_option("-o,--output", read.output, "Write to this file, not to standard output")
      ->type_name("FILE");
  addTrace(readCommand);
  readCommand->footer(
      "Exit codes: 0 read, 1 no reply or an undecodable reply, 2 bad argument or an output\n"
      "that is not a regular file or a new path, 3 the port cannot be opened (the message says\n"
      "why), 5 the layout or the --trace file could not be written out (the file or standard\n"
      "output is left as it was). Ctrl+C, SIGTERM or SIGHUP close the port as it was and end the "
      "tool by the signal.");

  TestOptions test;
  // Parsed into a plain int and copied to the optional in the options only when --frames was
  // given, so that its absence still means no limit.
  int frames = 0;
  auto* testCommand = app.add_subcommand("test", "Run the display test until interrupted");
  testCommand->add_option("--port", test.port, "Serial port or network port, as for write")
      ->type_name("PATH")
      ->required();
  // A count of frames is whole: "1.5" is no number of frames, not one out of range.
  const CLI::Validator whole(
      [](std::string& text) {
        // An empty result accepts the text and anything else is the error shown. "1.5" and "-3"
        // are turned down here for a character that is no digit; "0" passes here and is left to
        // the range check.
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                   ? std::string()
                   : "not a whole number of frames: " + text;
      },
      "");
  // The upper bound is the largest value the int can hold. Both checks have empty descriptions,
  // which keeps them out of the option's help line.
  auto* framesOption = testCommand->add_option("--frames", frames, "Stop after N frames")
                           ->type_name("N")
                           ->check(whole)
                           ->check(CLI::Range(1, INT_MAX).description(""));
  addTrace(testCommand);
  testCommand->footer(
      "Sends a test frame every " + std::to_string(kTestPeriodMs) +
      " ms until Ctrl+C (or N frames).\n"
      "Exit codes: 0 stopped, 2 bad argument, 3 the port cannot be opened (the message says\n"
      "why), 5 the --trace file could not be written whole.");

  ScanOptions scan;
  auto* scanCommand =
      app.add_subcommand("scan", "Find the panels: ask every port at once whether a panel answers");
  scanCommand
      ->add_option("PORT", scan.ports,
                   "Ports to ask; every port 'tavik-cli ports' lists "
                   "when none is named")
      ->type_name("");
  // The default shown in the help is read from the struct at this point, so it follows any change
  // made there.
  scanCommand->add_option("--jobs", scan.jobs, "Ask at most N ports at the same time")
      ->type_name("N")
      ->check(CLI::Range(1, 1024).description(""))
      ->capture_default_str();
  scanCommand->add_option("--wait", scan.waitMs, "Wait MS milliseconds for each port's answer")
      ->type_name("MS")
      ->check(CLI::Range(1, 60000).description(""))
      ->capture_default_str();
  scanCommand->add_flag("--json", scan.json, "Print the ports as one JSON array");
  addTrace(scanCommand);
  scanCommand->footer(
      "Sends each port the layout read request and nothing else: it changes nothing on a panel.\n"
      "A port another program holds is not touched. One line per port, in the order given:\n"
      "the panel found (converter, time, screens and lines, the first screen's names), silent,\n"
      "an answer that is no panel's, held by another program, or why it cannot be opened.\n"
      "--json fields: port, status (panel, silent, not-a-panel, held, failed), converter,\n"
      "family, time, screens, lines, names, holder, reason, bytes, milliseconds.\n"
      "Exit codes: 0 a panel answered, 1 no panel answered, 2 bad argument, 3 no port could be\n"
      "opened at all. Ctrl+C ends the scan within a second, every port closed, and prints\n"
      "what was found so far.");

  // Adds its commands to the app when constructed and is asked again after the parse to run one,
  // so it has to live through the whole function.
  PlantCommands plant(app);
  for (CLI::App* command : plant.Commands())
    addTrace(command);

  // Set last: a command takes its parent's footer when it is added.
  app.footer(
      "Run 'tavik-cli COMMAND --help' for what a command takes and its exit codes.\n"
      "Exit codes: 0 done, 1 no reply or an undecodable reply, 2 bad file or argument\n"
      "(nothing sent), 3 the port cannot be opened (the message says why), 4 --verify found a\n"
      "difference, 5 the layout read or the --trace file could not be written out.");

  // A value means the run ends here: 0 stays 0, and any other code becomes 2, whatever number the
  // parser gave. No value means a command was parsed and the run goes on.
  if (const auto exit = ParseCommandLine(app, args, context.out, context.err))
    return *exit == 0 ? kExitOk : kExitBadInput;

  // The trace's lines go to standard error as they are; every line the commands report starts
  // with the program's name.
  std::ostream standardError(context.err.rdbuf());
  // Must come after standardError, which has taken the stream's buffer as it was before this
  // object was made.
  const PrefixLines named(context.err, app.get_name() + ": ");
  // These two commands take neither --trace nor --capture, so they return before either output is
  // opened.
  if (portsCommand->parsed())
    return ListPorts(ports, context);
  if (showCommand->parsed())
    return ShowCommand(show, context);

  std::unique_ptr<CaptureOutput> capture;
  // The count decides, not the text: an empty target would look the same as an option that was not
  // given.
  if (std::any_of(captureOptions.begin(), captureOptions.end(),
                  [](const CLI::Option* option) { return option->count() > 0; })) {
    capture = CaptureOutput::Open(captureTarget, context.err);
    if (!capture)
      return kExitBadInput;
  }
  std::optional<TraceOutput> trace;
  const bool tracing = std::any_of(traceOptions.begin(), traceOptions.end(),
                                   [](const CLI::Option* option) { return option->count() > 0; });
  // A bare --trace leaves "-" in the target, while --trace=FILE leaves the file's name.
  if (tracing) {
    trace = TraceOutput::Open(traceTarget, standardError, context.err);
    // Still ahead of the command, so a trace that cannot be opened ends the run with nothing sent.
    if (!trace)
      return kExitBadInput;
    trace->Follow(context.log);
  }
  // A scan's entries name each port they cross.
  if (capture)
    capture->Follow(context.log, writeCommand->parsed()  ? write.port
                                 : readCommand->parsed() ? read.port
                                 : scanCommand->parsed() ? std::string()
                                                         : test.port);
  int code = kExitOk;
  // No value means the parsed command was not one of the plant's, and the choice goes on below.
  if (const auto planted = plant.RunParsed(context)) {
    code = *planted;
  } else if (writeCommand->parsed()) {
    code = WriteCommand(write, context);
  } else if (readCommand->parsed()) {
    code = ReadCommand(read, context);
  } else if (scanCommand->parsed()) {
    code = ScanCommand(scan, context);
  } else {
    // Without --frames the optional stays empty and the test runs until it is interrupted.
    if (framesOption->count() > 0)
      test.frames = frames;
    code = TestCommand(test, context);
  }
  // The log belongs to the caller's context and outlives the trace and the capture, so its
  // callback is dropped before they go out of scope.
  context.log.onEntry = nullptr;
  // Report comes before the test of the code, so it runs after a failed command too. Only a
  // success turns into 5: a command that ended with 1 still returns 1 when its trace also failed.
  if (trace && !trace->Report(context.err) && code == kExitOk)
    code = kExitOutputFailed;
  // Commit likewise runs whatever the code is, so a command that got no reply or was interrupted
  // still has its capture written.
  if (capture && !capture->Commit(context.err) && code == kExitOk)
    code = kExitOutputFailed;
  return code;
}

}  // namespace tavik::cli
