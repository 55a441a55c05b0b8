// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/capture_output.h"

namespace tavik::cli {

// Joins a frame capture to a prepared output file: opening prepares the file, following the log
// feeds the capture, and Commit hands the finished capture to the file.
std::unique_ptr<CaptureOutput> CaptureOutput::Open(const std::string& path, std::ostream& err) {
  auto file = OutputFile::Prepare(path, err);
  if (!file)
    return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<CaptureOutput>(new CaptureOutput(std::move(*file)));
}

CaptureOutput::CaptureOutput(OutputFile file)
    : file_(std::move(file)), capture_(std::string("tavik-cli ") + TAVIK_VERSION) {}

void CaptureOutput::Follow(ExchangeLog& log, const std::string& port) {
  capture_.Follow(log, port);
}

bool CaptureOutput::Commit(std::ostream& err) {
  return file_.Commit(capture_.Pcapng(), err);
}

}  // namespace tavik::cli
