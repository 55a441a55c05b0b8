// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/trace_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/stop_signals/stop_aware_output.h"
#include "text/terminal_text.h"

namespace tavik::cli {

struct TraceOutput::Sink {
  std::string path;  // empty: standard error
  std::ostream* stream = nullptr;
  int descriptor = -1;
  int firstError = 0;  // errno of the first line that did not get through

  ~Sink() {
    if (descriptor >= 0)
      ::close(descriptor);
  }

  void Write(const std::string& line) {
    if (firstError != 0)
      return;  // one failure is reported; later lines would only add noise
    if (stream != nullptr) {
      *stream << line << std::flush;
      if (!*stream)
        firstError = EIO;
      return;
    }
    // What came from outside (a port's path) is escaped as on standard error; a line that a
    // stalled reader holds up is given up once a stop signal has come.
    firstError = WriteUnlessStopped(descriptor, TerminalSafe(line));
  }
};

std::optional<TraceOutput> TraceOutput::Open(const std::string& target, std::ostream& standardError,
                                             std::ostream& err) {
  auto sink = std::make_unique<Sink>();
  if (target == "-") {
    sink->stream = &standardError;
    return TraceOutput(std::move(sink));
  }
  if (target.empty()) {
    err << "--trace=: empty; name a file, or give --trace alone for standard error\n";
    return std::nullopt;
  }
  sink->path = target;
  sink->descriptor =
      ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  struct stat status {};
  if (sink->descriptor >= 0 && ::fstat(sink->descriptor, &status) == 0 &&
      !S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    ::close(sink->descriptor);
    sink->descriptor = -1;
    errno = EINVAL;
  }
  if (sink->descriptor < 0) {
    const int reason = errno;  // writing the message may change errno
    err << "--trace=" << target << ": cannot be written: " << std::strerror(reason)
        << "; nothing was sent\n";
    return std::nullopt;
  }
  return TraceOutput(std::move(sink));
}

TraceOutput::TraceOutput(std::unique_ptr<Sink> sink) : sink_(std::move(sink)) {}
TraceOutput::TraceOutput(TraceOutput&&) noexcept = default;
TraceOutput& TraceOutput::operator=(TraceOutput&&) noexcept = default;
TraceOutput::~TraceOutput() = default;

void TraceOutput::Follow(ExchangeLog& log) {
  Sink* sink = sink_.get();
  log.onEntry = [sink](const TraceEntry& entry) {
    sink->Write(FormatTraceEntry(entry, Language::kEnglish) + '\n');
  };
}

bool TraceOutput::Report(std::ostream& err) const {
  if (sink_->firstError == 0)
    return true;
  err << "trace " << (sink_->path.empty() ? std::string("on standard error") : sink_->path)
      << ": not written whole: " << std::strerror(sink_->firstError) << '\n';
  return false;
}

}  // namespace tavik::cli
