// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

#include <cerrno>
#include <utility>

namespace tavik {

// Sets up and parses a tool's command line, and wraps its output streams. Parsing turns help,
// version and error cases into text and an exit code, while nullopt lets the program go on. Two
// wrappers swap a stream's buffer for their own, one to prefix lines, the other to filter text and
// write it by the line, and put the former buffer back when destroyed. Wrappers on the same stream
// must therefore be destroyed in reverse order.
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
    // With no arguments get_subcommands() gives the commands met in parsing, so this steps into
    // the latest one and the path grows by a name per level.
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
    // CLI11 throws for help and version too, with types derived from ParseError; their handlers
    // must stand before the general one, or such requests would return kExitUsage.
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

PrefixLines::Buffer::Buffer(std::streambuf* target, std::string prefix)
    : target_(target), prefix_(std::move(prefix)) {}

PrefixLines::Buffer::int_type PrefixLines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof()))
    return traits_type::not_eof(ch);
  if (target_ == nullptr)
    return traits_type::eof();
  // The prefix waits for the first character of a line, so output ending in a newline leaves no
  // bare prefix behind.
  if (lineStart_ && target_->sputn(prefix_.data(), static_cast<std::streamsize>(prefix_.size())) !=
                        static_cast<std::streamsize>(prefix_.size()))
    return traits_type::eof();
  lineStart_ = traits_type::to_char_type(ch) == '\n';
  return target_->sputc(traits_type::to_char_type(ch));
}

int PrefixLines::Buffer::sync() {
  return target_ == nullptr ? -1 : target_->pubsync();
}

PrefixLines::PrefixLines(std::ostream& stream, std::string prefix)
    : stream_(stream), buffer_(stream.rdbuf(), std::move(prefix)) {
  stream_.rdbuf(&buffer_);
}

PrefixLines::~PrefixLines() {
  // Flushed while buffer_ is still installed, so the flush passes through its sync() to the
  // target.
  stream_.flush();
  stream_.rdbuf(buffer_.Target());
}

bool TerminalSafeOutput::Buffer::PutLine() {
  // Cleared so that an old errno is not recorded as this write's error; EIO stands in when the
  // target fails without setting one.
  errno = 0;
  const bool put =
      line_.empty() || target_->sputn(line_.data(), static_cast<std::streamsize>(line_.size())) ==
                           static_cast<std::streamsize>(line_.size());
  // Cleared on failure too, so a line that could not be written is dropped, not repeated by the
  // next call.
  line_.clear();
  if (!put && firstError == 0)
    firstError = errno != 0 ? errno : EIO;
  return put;
}

TerminalSafeOutput::Buffer::int_type TerminalSafeOutput::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof()))
    return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  line_ += filter_.Feed(c);
  if (c == '\n' && !PutLine())
    return traits_type::eof();
  return ch;
}

int TerminalSafeOutput::Buffer::sync() {
  // A character not yet whole waits for its last bytes.
  if (!PutLine())
    return -1;
  errno = 0;
  if (target_->pubsync() == 0)
    return 0;
  if (firstError == 0)
    firstError = errno != 0 ? errno : EIO;
  return -1;
}

bool TerminalSafeOutput::Buffer::Finish() {
  line_ += filter_.Finish();
  return PutLine();
}

TerminalSafeOutput::TerminalSafeOutput(std::ostream& stream)
    : stream_(stream), buffer_(stream.rdbuf()) {
  stream_.rdbuf(&buffer_);
}

// Finds the error only while the TerminalSafeOutput buffer is the stream's current one; under
// another buffer the cast gives null and the result is 0, the same as for no error.
int FirstWriteError(const std::ostream& stream) {
  const auto* buffer = dynamic_cast<const TerminalSafeOutput::Buffer*>(stream.rdbuf());
  return buffer != nullptr ? buffer->firstError : 0;
}

TerminalSafeOutput::~TerminalSafeOutput() {
  // Must precede the swap, as it writes what the filter and the unfinished line still hold. Since
  // rdbuf() also clears the stream's error state, callers ask for FirstWriteError before this
  // runs.
  buffer_.Finish();
  stream_.rdbuf(buffer_.Target());
  stream_.flush();
}

}  // namespace tavik
