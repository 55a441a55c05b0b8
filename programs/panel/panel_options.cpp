// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/panel/panel_options.h"

#include <CLI/CLI.hpp>

#include "programs/command_line/command_line.h"

namespace tavik::panel {

namespace {

// An hour, in milliseconds, frames or bytes: more than any test asks for.
constexpr long kMostCount = 3'600'000;

}  // namespace

// Each option is bound by reference to a field of one local PanelOptions, so parsing fills it in
// place and an absent option keeps the header's default. The variant holds an int as soon as
// ParseCommandLine yields an exit code; a caller has to see which of the two it got before it runs
// a panel.
std::variant<PanelOptions, int> ParsePanelOptions(const std::vector<std::string>& args,
                                                  std::ostream& out, std::ostream& err) {
  CLI::App app{
      "A display panel on a pseudo-terminal. Prints the terminal's path on the first line, then\n"
      "one line per frame received and the panel's screens as they cycle.",
      "tavik-panel"};
  FollowConventions(app, TAVIK_VERSION);

  PanelOptions options;
  // Kept apart from the options because 0 is a legal length and cannot also mean "not given".
  std::size_t shortBytes = 0;
  app.add_option("--link", options.link,
                 "Make PATH a symbolic link to the terminal (removed on exit)")
      ->type_name("PATH");
  app.add_flag("--line-rate", options.lineRate,
               "Send at the pace of 19200 baud, 11 bits a character");
  app.add_flag("--silent", options.silent, "Never answer");
  // The upper bound, 3,600,000, also fits the int that lateMs is; 3,600,001 is refused while
  // parsing.
  app.add_option("--late", options.lateMs, "Answer MS milliseconds late")
      ->type_name("MS")
      ->check(CLI::Range(0L, kMostCount).description(""));
  auto* shortOption =
      app.add_option("--short", shortBytes, "Send only the first N bytes of each answer")
          ->type_name("N")
          ->check(CLI::Range(0L, kMostCount).description(""));
  app.add_option("--noise", options.noiseBytes,
                 "Send N bytes of line noise (0xFF) ahead of each answer")
      ->type_name("N")
      ->check(CLI::Range(0L, kMostCount).description(""));
  app.add_flag("--chatter", options.chatter,
               "From the first frame on, never stop talking: the answer, then line\n"
               "noise without end (at the line's pace with --line-rate)");
  // The range starts at 1, unlike the others, because 0 in hangupAfter stands for never: an
  // explicit 0 is an error.
  app.add_option("--hangup-after", options.hangupAfter,
                 "On receiving the N-th frame, close the terminal unanswered and end")
      ->type_name("N")
      ->check(CLI::Range(1L, kMostCount).description(""));

  app.add_flag("--trace", options.trace,
               "Print each frame received and each answer sent on standard error, in\n"
               "tavik-cli --trace's format");
  app.add_option("--capture", options.capture,
                 "Write each frame received and each answer sent to FILE, a pcapng\n"
                 "capture for Wireshark (tavik.lua decodes it), when the panel stops")
      ->type_name("FILE");

  if (const auto exit = ParseCommandLine(app, args, out, err))
    return *exit;
  // count() tells how often the option was given: "--short 0" stores 0, while no --short leaves
  // the optional empty.
  if (shortOption->count() > 0)
    options.shortBytes = shortBytes;
  return options;
}

}  // namespace tavik::panel
