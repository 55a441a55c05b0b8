// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <iostream>

#include "tools/cli/commands.h"

namespace tavik::cli {

// Turns the argument list into one call of a command function, whose result becomes the exit code.
// The options are declared first, the parse then fills them in, and only after it succeeds is the
// chosen subcommand's struct handed on with the context. Help, the version text and parse errors
// leave early through the catch, before a command function runs.
int Run(const std::vector<std::string>& args, Context& context) {
  CLI::App app{"Writes, reads and tests the layout of a tavik display panel on a serial port.",
               "tavik-cli"};
  app.set_version_flag("--version", TAVIK_VERSION);
  // Exactly one subcommand has to be given, which is why the last return below can take test for
  // granted.
  app.require_subcommand(1);
  app.footer(
      "Layout file: {\"converter\": \"Pellan\", \"time\": 5, \"screens\": 1, \"lines\": 3,\n"
      "              \"layout\": [[\"Ibat\", \"Ubat\", \"Qbat\"]]}\n"
      "Each line is a parameter name of the converter's lists or a code 0..255.\n\n"
      "Exit codes: 0 done, 1 no reply or an undecodable reply, 2 bad file or argument\n"
      "(nothing sent), 3 the port cannot be opened (the message says why), 4 --verify found a\n"
      "difference.");

  // CLI11 keeps references to the option fields and writes them during app.parse, so these structs
  // must stay alive and in place until then.
  PortsOptions ports;
  auto* portsCommand = app.add_subcommand(
      "ports", "List the serial ports with what the system knows of each device");
  portsCommand->add_flag("--json", ports.json, "Print the list as JSON");

  WriteOptions write;
  auto* writeCommand = app.add_subcommand("write", "Write a layout file to the panel");
  writeCommand->add_option("--port", write.port, "Serial port, e.g. /dev/ttyUSB0")->required();
  writeCommand->add_option("FILE", write.file, "Layout file; - for standard input")->required();
  writeCommand->add_flag("--verify", write.verify,
                         "Read the layout back and list every field that differs (exit 4)");

  ReadOptions read;
  auto* readCommand = app.add_subcommand("read", "Read the panel's layout as a layout file");
  readCommand->add_option("--port", read.port, "Serial port")->required();
  readCommand->add_option("-o,--output", read.output, "Write to this file, not to standard output");

  TestOptions test;
  int frames = 0;
  auto* testCommand = app.add_subcommand("test", "Run the display test until interrupted");
  testCommand->add_option("--port", test.port, "Serial port")->required();
  // The range check fails inside the parse, so 0 or a negative count ends as a bad argument.
  auto* framesOption = testCommand->add_option("--frames", frames, "Stop after N frames")
                           ->check(CLI::Range(1, INT_MAX));

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too; for those exit returns 0. Its own error numbers
    // are folded into kExitBadInput, because they would clash with the exit codes the footer
    // promises.
    const int code = app.exit(error, context.out, context.err);
    return code == 0 ? kExitOk : kExitBadInput;
  }

  if (portsCommand->parsed())
    return ListPorts(ports, context);
  if (writeCommand->parsed())
    return WriteCommand(write, context);
  if (readCommand->parsed())
    return ReadCommand(read, context);
  // Copied only when the option was given; otherwise test.frames keeps the default from
  // TestOptions.
  if (framesOption->count() > 0)
    test.frames = frames;
  return TestCommand(test, context);
}

}  // namespace tavik::cli
