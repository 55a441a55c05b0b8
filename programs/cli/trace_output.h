// SPDX-License-Identifier: GPL-3.0-or-later
// Where --trace sends the exchange trace: standard error, or a file that is created or appended to,
// controls from outside written out in both alike. A line that cannot be written is remembered and
// reported when the command ends, with its own exit code: a trace is never lost in silence. A line
// that a stalled reader holds up when a stop signal comes is given up, not waited for.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "protocol/exchange_log.h"

namespace tavik::cli {

class TraceOutput {
 public:
  // "-" is `standardError`, untouched by the tool's own message prefix; anything else is a file
  // path. nullopt, after saying why on `err`, when the file cannot be opened for appending.
  static std::optional<TraceOutput> Open(const std::string& target, std::ostream& standardError,
                                         std::ostream& err);
  TraceOutput(TraceOutput&&) noexcept;
  TraceOutput& operator=(TraceOutput&&) noexcept;
  ~TraceOutput();

  // Sends every entry of `log` here from now on.
  void Follow(ExchangeLog& log);
  // False, after saying why on `err`, when a line could not be written.
  bool Report(std::ostream& err) const;

 private:
  struct Sink;
  explicit TraceOutput(std::unique_ptr<Sink> sink);
  std::unique_ptr<Sink> sink_;
};

}  // namespace tavik::cli
