// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a layout file's text, bounded and interruptible: a file, a terminal or a pipe that
// never ends (/dev/zero, the port itself) is read no further than the size limit, and a signal
// ends a read that waits.
#pragma once

#include <optional>
#include <string>

#include "programs/cli/cli.h"

namespace tavik::cli {

struct LayoutText {
  std::optional<std::string> text;  // at most the size limit and one byte more
  int exitCode = kExitOk;           // when there is no text; the reason is on context.err
};

// `path` is a file, or "-" for standard input.
LayoutText ReadLayoutText(const std::string& path, Context& context);

}  // namespace tavik::cli
