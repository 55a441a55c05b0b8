// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/command_line/command_line.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <utility>

namespace tavik {

// Turns a program's arguments into a go-ahead or an exit code, and puts buffers in front of an
// output stream that prefix its lines or fit them to a terminal. Both wrappers swap the stream's
// buffer on construction and put back the one they found on destruction, so wrappers stacked on
// one stream must end in reverse order. Terminal text is gathered by line: characters pass the
// filter, are converted if a converter was opened, and go out at a newline, a flush or the end.
void FollowConventions(CLI::App& app, const std::string& version) {
  app.set_help_flag("-h,--help", "Show this help and exit");
  app.set_version_flag("--version", app.get_name() + " " + version, "Show the version and exit");
}

namespace {

// "tavik-cli write": the command whose help answers the error.
std::string CommandPath(const CLI::App& app) {
  // Follows the last subcommand parsed at each level; with none chosen, the path is the bare
  // program name.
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
  // In CLI11 the help and version exceptions derive from ParseError, so their handlers must stand
  // before its own, or asking for help would end as a usage error.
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

PrefixLines::Buffer::Buffer(std::streambuf* target, std::string prefix)
    : target_(target), prefix_(std::move(prefix)) {}

// No put area is set, so each character written lands here. The prefix waits for a line's first
// character: with "p: ", the text "a\nb\n" becomes "p: a\np: b\n", and no prefix trails after the
// last newline.
PrefixLines::Buffer::int_type PrefixLines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof()))
    return traits_type::not_eof(ch);
  if (target_ == nullptr)
    return traits_type::eof();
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
  stream_.flush();
  stream_.rdbuf(buffer_.Target());
}

std::string TerminalCharset(int fd) {
  // A program starts in the "C" locale; without this call nl_langinfo would report that locale's
  // charset instead of the user's.
  std::setlocale(LC_CTYPE, "");
  const char* charset = ::nl_langinfo(CODESET);
  if (!::isatty(fd) || charset == nullptr || std::strcmp(charset, "UTF-8") == 0)
    return {};
  return charset;
}

TerminalSafeOutput::Buffer::Buffer(std::streambuf* target, const std::string& charset)
    : target_(target) {
  if (charset.empty())
    return;
  // If iconv has no such conversion, converter_ stays null and lines go out as UTF-8.
  const iconv_t converter = ::iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  if (converter != reinterpret_cast<iconv_t>(-1))
    converter_ = converter;
}

TerminalSafeOutput::Buffer::~Buffer() {
  if (converter_ != nullptr)
    ::iconv_close(static_cast<iconv_t>(converter_));
}

namespace {

// The line in the terminal's charset; a character it cannot show at all becomes "?".
std::string Converted(void* converter, const std::string& utf8) {
  const auto cd = static_cast<iconv_t>(converter);
  std::string out;
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char chunk[256];
  while (inLeft > 0) {
    char* at = chunk;
    std::size_t room = sizeof chunk;
    // iconv moves in and inLeft past what it converted. When the 256-byte chunk is full it fails
    // with E2BIG, and the loop resumes from there with an emptied chunk.
    const std::size_t done = ::iconv(cd, &in, &inLeft, &at, &room);
    out.append(chunk, static_cast<std::size_t>(at - chunk));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';  // EILSEQ: no transliteration either; the filter let no broken UTF-8 through
      // Steps over the lead byte and its continuation bytes, so the three bytes E2 82 AC give one
      // "?" and not three.
      std::size_t skip = 1;
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
        ++skip;
      in += skip;
      inLeft -= skip;
    }
  }
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the next line starts from the initial state
  return out;
}

}  // namespace

bool TerminalSafeOutput::Buffer::PutLine() {
  if (converter_ != nullptr && !line_.empty())
    line_ = Converted(converter_, line_);
  // Reset after the conversion, which may set errno itself, so that no stale value is recorded for
  // a failed write; if none is set, EIO stands in.
  errno = 0;
  const bool put =
      line_.empty() || target_->sputn(line_.data(), static_cast<std::streamsize>(line_.size())) ==
                           static_cast<std::streamsize>(line_.size());
  // Dropped even when the write failed, so a lost line is not tried again.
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

TerminalSafeOutput::TerminalSafeOutput(std::ostream& stream, const std::string& charset)
    : stream_(stream), buffer_(stream.rdbuf(), charset) {
  stream_.rdbuf(&buffer_);
}

int FirstWriteError(const std::ostream& stream) {
  // The error is kept in the wrapper's buffer: ask while that buffer is the stream's current one,
  // or the answer is 0.
  const auto* buffer = dynamic_cast<const TerminalSafeOutput::Buffer*>(stream.rdbuf());
  return buffer != nullptr ? buffer->firstError : 0;
}

bool WriteTerminalControl(std::ostream& stream, std::string_view sequence) {
  std::streambuf* target = stream.rdbuf();
  // Each whole line has gone on to the target already; a line not yet ended would follow.
  if (auto* buffer = dynamic_cast<TerminalSafeOutput::Buffer*>(target))
    target = buffer->Target();
  return target->sputn(sequence.data(), static_cast<std::streamsize>(sequence.size())) ==
         static_cast<std::streamsize>(sequence.size());
}

TerminalSafeOutput::~TerminalSafeOutput() {
  // Must run while the buffer still exists: it brings out what the filter holds back and writes a
  // last line that has no newline.
  buffer_.Finish();
  stream_.rdbuf(buffer_.Target());
  stream_.flush();
}

}  // namespace tavik
