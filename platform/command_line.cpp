// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

#include <utility>

namespace tavik {

void FollowConventions(CLI::App& app, const std::string& version) {
  app.set_help_flag("-h,--help", "Show this help and exit");
  app.set_version_flag("--version", app.get_name() + " " + version, "Show the version and exit");
}

namespace {

// "tavik-cli write": the command whose help answers the error.
std::string CommandPath(const CLI::App& app) {
  std::string path = app.get_name();
  for (const CLI::App* command = &app;;) {
    const auto chosen = command->get_subcommands();
    if (chosen.empty())
      return path;
    command = chosen.back();
    path += " " + command->get_name();
  }
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& error) {
    const std::string command = CommandPath(app);
    err << app.get_name() << ": " << error.what() << "\n"
        << app.get_name() << ": see '" << command << " --help'\n";
    return kExitUsage;
  }
}

PrefixedLines::Buffer::Buffer(std::ostream& target, std::string prefix)
    : target_(target), prefix_(std::move(prefix)) {}

PrefixedLines::Buffer::int_type PrefixedLines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof()))
    return traits_type::not_eof(ch);
  if (lineStart_)
    target_ << prefix_;
  const char c = traits_type::to_char_type(ch);
  target_.put(c);
  lineStart_ = c == '\n';
  return target_ ? ch : traits_type::eof();
}

int PrefixedLines::Buffer::sync() {
  target_.flush();
  return target_ ? 0 : -1;
}

PrefixedLines::PrefixedLines(std::ostream& target, std::string prefix)
    : std::ostream(nullptr), buffer_(target, std::move(prefix)) {
  rdbuf(&buffer_);
}

}  // namespace tavik
