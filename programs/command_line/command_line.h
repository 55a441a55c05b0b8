// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line conventions the three programs share: -h and --help, --version printing
// "<program> <version>", and every error on one line that starts with the program's name.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "text/terminal_text.h"

namespace tavik {

// Exit code of a command line that cannot be run as given (nothing has been done).
inline constexpr int kExitUsage = 2;

// Gives `app` (named after its program) the conventional --help and --version.
void FollowConventions(CLI::App& app, const std::string& version);

// Parses `args` (without the program's name). nullopt: go on and run. Otherwise the program ends
// with the code returned: 0 once help or the version is printed on `out`, kExitUsage once the
// error is reported on `err`.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err);

// While it lives, every line written to `stream` starts with `prefix` ("tavik-cli: "), whoever
// writes it; then the stream has its own buffer back.
class PrefixLines {
 public:
  PrefixLines(std::ostream& stream, std::string prefix);
  ~PrefixLines();
  PrefixLines(const PrefixLines&) = delete;
  PrefixLines& operator=(const PrefixLines&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* target, std::string prefix);
    std::streambuf* Target() const { return target_; }

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    std::streambuf* target_;
    std::string prefix_;
    bool lineStart_ = true;
  };
  std::ostream& stream_;
  Buffer buffer_;
};

// The character set a terminal on `fd` reads, by the locale, when it is not UTF-8: what is
// written there must be converted. Empty for UTF-8 and for anything that is no terminal (a pipe
// or a file takes the programs' UTF-8 as it is). Sets the program's locale from the environment.
std::string TerminalCharset(int fd);

// While it lives, what is written to `stream` reaches it safe for a terminal (see
// text/terminal_text.h): a name or value quoted from outside cannot act on the terminal.
// Given a `charset`, each line is converted to it from UTF-8, what it lacks transliterated.
class TerminalSafeOutput {
 public:
  explicit TerminalSafeOutput(std::ostream& stream, const std::string& charset = {});
  ~TerminalSafeOutput();
  TerminalSafeOutput(const TerminalSafeOutput&) = delete;
  TerminalSafeOutput& operator=(const TerminalSafeOutput&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* target, const std::string& charset);
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::streambuf* Target() const { return target_; }
    bool Finish();
    int firstError = 0;  // errno of the first write that failed

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    bool PutLine();  // a whole line goes out in one write, as a terminal should get it
    std::streambuf* target_;
    TerminalSafeFilter filter_;
    std::string line_;
    void* converter_ = nullptr;  // an iconv_t, when a charset was given
  };
  std::ostream& stream_;
  Buffer buffer_;

  friend int FirstWriteError(const std::ostream& stream);

  // Writes a control sequence of the program's own (a cursor moved, a line cleared) to `stream` as
  // it is, after every whole line written before it; what comes from outside stays written out.
  // False when the stream did not take it.
  bool WriteTerminalControl(std::ostream& stream, std::string_view sequence);
  friend bool WriteTerminalControl(std::ostream& stream, std::string_view sequence);
};

// The errno of the first write to `stream` that failed while a TerminalSafeOutput was on it, else
// 0: the failure may come long before anyone asks (the output is written as it fills).
int FirstWriteError(const std::ostream& stream);

// Writes a control sequence of the program's own (a cursor moved, a line cleared) to `stream` as
// it is, after every whole line written before it; what comes from outside stays written out.
// False when the stream did not take it.
bool WriteTerminalControl(std::ostream& stream, std::string_view sequence);

}  // namespace tavik
