// SPDX-License-Identifier: GPL-3.0-or-later
// Where --capture=FILE puts the frames: a pcapng capture (protocol/frame_capture.h) written as a
// layout file is, whole or not at all. The file is checked and its temporary made before anything
// is sent; the capture is written and renamed over FILE once the command has ended, so a failure
// says why and leaves nothing half-written under the name.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "programs/cli/output_file.h"
#include "protocol/exchange_log.h"
#include "protocol/frame_capture.h"

namespace tavik::cli {

class CaptureOutput {
 public:
  // nullptr, after saying why on `err`, when FILE cannot be written.
  static std::unique_ptr<CaptureOutput> Open(const std::string& path, std::ostream& err);

  // Takes every frame and reply of `log` from now on, on an interface named `port`.
  void Follow(ExchangeLog& log, const std::string& port);
  // Writes the capture and puts it in place; false after saying why on `err`.
  bool Commit(std::ostream& err);

 private:
  explicit CaptureOutput(OutputFile file);
  OutputFile file_;
  FrameCapture capture_;
};

}  // namespace tavik::cli
