// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "files/layout_diff.h"
#include "files/layout_file.h"
#include "files/layout_load.h"
#include "programs/cli/face_text.h"
#include "programs/cli/layout_input.h"
#include "programs/cli/output_file.h"
#include "protocol/exchange_words.h"
#include "protocol/failure_detail.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "text/byte_count.h"

namespace tavik::cli {

namespace {

// A fresh window works with eight lines until a reply says otherwise.
constexpr int kStartLines = 8;

std::string FileName(const std::string& path) {
  return path == "-" ? "<stdin>" : path;
}

// An empty --port names no port; it is a bad argument, not a port that failed to open.
bool PortNamed(const std::string& port, Context& context) {
  if (!port.empty())
    return true;
  context.err << "--port: empty; name a serial port, e.g. /dev/ttyUSB0 (tavik-cli ports lists "
                 "them)\n";
  return false;
}

std::optional<PanelLayout> LoadLayout(const std::string& path, Context& context, int& exitCode) {
  exitCode = kExitBadInput;
  const LayoutText input = ReadLayoutText(path, context);
  if (!input.text) {
    exitCode = input.exitCode;
    return std::nullopt;
  }
  try {
    return LoadLayoutText(*input.text, FileName(path));
  } catch (const LayoutFileError& error) {
    context.err << error.what() << '\n';
    return std::nullopt;
  }
}

std::unique_ptr<SerialPort> OpenPort(const std::string& name, Context& context) {
  OpenFailure failure;
  auto port = OpenTracedPort(context.ports, name, context.log, failure);
  // The window's box in two lines: the port and the failure, then why and what to do.
  if (!port && failure.cause != OpenCause::kCancelled) {
    context.err << name << ": " << kPortOpenFailedText.utf8 << '\n' << failure.words << '\n';
  }
  return port;
}

// A port whose far end refused it after it opened (another client had it after all) is told as
// a port that did not open, with its exit code; false when it was not refused.
bool ReportRefused(const std::string& name, const SerialPort& port, Context& context) {
  const auto refused = port.RefusedAfterOpening();
  if (!refused)
    return false;
  context.err << name << ": " << kPortOpenFailedText.utf8 << '\n' << refused->words << '\n';
  return true;
}

// "Нет ответа" and, as in the window's box, what the last wait saw.
void ReportNoReply(Context& context, UnansweredFrame frame = UnansweredFrame::kNamesOrRead) {
  context.err << kNoReplyText.utf8 << '\n' << NoReplyDetail(context.log.LastWait(), frame) << '\n';
}

// Requests the panel's layout on a port of its own, as a separate exchange. Reports what went
// wrong and returns the exit code in `exitCode` when there is no usable reply.
std::optional<ReadReply> ReadPanel(const std::string& portName, Context& context, int& exitCode) {
  auto port = OpenPort(portName, context);
  if (!port) {
    exitCode = kExitPortFailed;
    return std::nullopt;
  }
  Bytes tx, rx;
  if (!RequestLayout(*port, context.clock, tx, rx)) {
    if (context.clock.Cancelled()) {
      context.log.Event(InBoth(ExchangeEndWords(ExchangeEnd::kReadCancelled)));
      exitCode = kExitInterrupted;
      return std::nullopt;
    }
    context.log.Event(InBoth(ExchangeEndWords(ExchangeEnd::kReadUnanswered)));
    if (ReportRefused(portName, *port, context)) {
      exitCode = kExitPortFailed;
      return std::nullopt;
    }
    ReportNoReply(context);
    exitCode = kExitNoReply;
    return std::nullopt;
  }
  const DecodedReply decoded = DecodeReadReply(rx, kStartLines);
  if (decoded.reply && !CrcChecks(rx))  // decoded all the same
    context.err << "warning: " << kReplyCrcWords.en << '\n';
  context.log.Event(InBoth(
      ExchangeEndWords(decoded.reply ? ExchangeEnd::kReadDecoded : ExchangeEnd::kReadNotAReply)));
  port.reset();
  if (!decoded.reply) {
    context.err << kInvalidArgumentText.utf8 << " ("
                << FillIn(ReadProblemWords(*decoded.problem).en, {ByteCount(rx.size())}) << ")\n"
                << NotAReplyDetail(rx.size(), context.log.LastWait()) << '\n';
    exitCode = kExitNoReply;
    return std::nullopt;
  }
  return decoded.reply;
}

}  // namespace

int WriteCommand(const WriteOptions& options, Context& context) {
  if (!PortNamed(options.port, context))
    return kExitBadInput;
  int loadCode = kExitOk;
  const auto layout = LoadLayout(options.file, context, loadCode);
  if (!layout)
    return loadCode;
  {
    auto port = OpenPort(options.port, context);
    if (!port)
      return kExitPortFailed;
    Bytes tx, rx;
    const WriteOutcome outcome = WriteLayout(*port, context.clock, *layout, tx, rx);
    context.log.Event(InBoth(ExchangeEndWords(WriteExchangeEnd(outcome))));
    if (outcome == WriteOutcome::kCancelled)
      return kExitInterrupted;
    if (outcome != WriteOutcome::kOk) {
      if (ReportRefused(options.port, *port, context))
        return kExitPortFailed;
      ReportNoReply(context, outcome == WriteOutcome::kNoReplyToUnits
                                 ? UnansweredFrame::kUnits
                                 : UnansweredFrame::kNamesOrRead);
      return kExitNoReply;
    }
  }
  context.out << kWriteDoneText.utf8 << '\n';
  if (context.log.EchoSeen())  // any reply counts; one that was only an echo is worth a word
    context.err << "warning: " << kEchoWords.en << '\n';
  if (!options.verify)
    return kExitOk;

  int exitCode = kExitOk;
  const auto read = ReadPanel(options.port, context, exitCode);
  if (!read)
    return exitCode;
  const auto diffs = DiffLayouts(*layout, *read);
  // Where the families differ, a line's code means another parameter on each side: name them.
  const bool byMeaning = LinesDifferInMeaning(*layout, *read);
  for (const auto& diff : diffs) {
    if (byMeaning && diff.field == LayoutDifference::Field::kLine) {
      context.out << DescribeDifference(
                         diff, Language::kEnglish, NamedCode(layout->converter, diff.written),
                         NamedCode(ConverterOfFamily(read->family), diff.read.value_or(-1)))
                  << '\n';
    } else {
      context.out << DescribeDifference(diff) << '\n';
    }
  }
  return diffs.empty() ? kExitOk : kExitMismatch;
}

// The face a write would put up, from the file alone: the same checks as a write, no port.
int ShowCommand(const ShowOptions& options, Context& context) {
  int loadCode = kExitOk;
  const auto layout = LoadLayout(options.file, context, loadCode);
  if (!layout)
    return loadCode;
  context.out << FaceText(*layout);
  return FlushChecked(context.out, "standard output", context.err) ? kExitOk : kExitOutputFailed;
}

int ReadCommand(const ReadOptions& options, Context& context) {
  if (!PortNamed(options.port, context))
    return kExitBadInput;
  const bool toFile = !options.output.empty() && options.output != "-";
  std::optional<OutputFile> file =
      toFile ? OutputFile::Prepare(options.output, context.err) : std::nullopt;
  if (toFile && !file)
    return kExitBadInput;

  int exitCode = kExitOk;
  const auto reply = ReadPanel(options.port, context, exitCode);
  if (!reply)
    return exitCode;
  const auto converter = ConverterOfFamily(reply->family);
  if (!converter) {
    context.err << kInvalidArgumentText.utf8 << " (converter family " << int{reply->family}
                << ", not 0, 1 or 2)\n";
    return kExitNoReply;
  }
  if (!reply->lines) {
    context.err << "warning: the panel's lines per screen are neither 3 nor 8; read as "
                << kStartLines << '\n';
  }
  if (reply->time < kMinTime || reply->time > kMaxTime) {
    context.err << "warning: the panel's time " << int{reply->time} << " is outside " << kMinTime
                << ".." << kMaxTime << '\n';
  }

  const std::string text = FormatLayoutFile(LayoutOfReply(*reply));
  if (!toFile) {
    context.out << text;
    return FlushChecked(context.out, "standard output", context.err) ? kExitOk : kExitOutputFailed;
  }
  return file->Commit(text, context.err) ? kExitOk : kExitOutputFailed;
}

int TestCommand(const TestOptions& options, Context& context) {
  if (!PortNamed(options.port, context))
    return kExitBadInput;
  // The pattern runs on across the whole process; the counter starts at 0001.
  std::uint8_t pattern = 0;
  TestCounter counter;
  // A port that costs more to open than a frame is kept open for the whole run, as the window
  // keeps it from "Старт тест" to "Стоп тест"; any other is opened for each frame.
  std::unique_ptr<SerialPort> kept;
  for (int sent = 0; !options.frames || sent < *options.frames; ++sent) {
    // As the window's timer: a period after the previous tick has ended.
    context.clock.Sleep(kTestPeriodMs);
    if (context.clock.Cancelled())
      return kExitInterrupted;
    if (kept && !kept->BytesWaiting())
      kept.reset();  // it failed meanwhile: opened anew, which says why if it cannot be
    auto port = kept ? std::move(kept) : OpenPort(options.port, context);
    if (!port)
      return kExitPortFailed;
    counter = NextCounter(counter);
    pattern = NextPattern(pattern);
    Bytes tx;
    SendTestFrame(*port, context.clock, pattern, counter, tx);
    if (port->CostlyToReopen())
      kept = std::move(port);
  }
  return context.clock.Cancelled() ? kExitInterrupted : kExitOk;
}

}  // namespace tavik::cli
