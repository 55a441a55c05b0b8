// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/layout_diff.h"

#include <algorithm>

namespace tavik::cli {

namespace {

// Compares a written layout with the one read back, collecting one formatted line per difference:
// first the header fields, then the codes, screen by screen. The read value arrives here as text,
// so that a count that could not be told can be put in words.
std::string Differs(const std::string& field, int written, const std::string& read) {
  return field + ": written " + std::to_string(written) + ", read " + read;
}

}  // namespace

std::vector<std::string> DiffLayouts(const PanelLayout& written, const ReadReply& read) {
  std::vector<std::string> diffs;
  const auto family = FamilyOfConverter(written.converter);
  // A converter without a family counts as -1, which differs from every real family number read
  // back.
  const int writtenFamily = family ? static_cast<int>(*family) : -1;
  if (writtenFamily != read.family) {
    diffs.push_back(Differs("converter family", writtenFamily, std::to_string(read.family)));
  }
  if (written.time != read.time) {
    diffs.push_back(Differs("time", written.time, std::to_string(read.time)));
  }
  if (written.screens != read.screens) {
    diffs.push_back(Differs("screens", written.screens, std::to_string(read.screens)));
  }
  // An empty read.lines compares unequal to any number, so an unrecognised count is reported as
  // well.
  if (written.lines != read.lines) {
    diffs.push_back(Differs("lines", written.lines,
                            read.lines ? std::to_string(*read.lines) : "neither 3 nor 8"));
  }
  // Lines beyond what both hold are already told by the counts above.
  const int screens = std::min(written.screens, read.screens);
  // With 8 lines written and 3 held in the reply, only indexes 0 to 2 are compared, which keeps
  // both arrays within what they hold.
  const int lines = std::min(written.lines, read.codeLines);
  for (int s = 0; s < screens; ++s) {
    for (int l = 0; l < lines; ++l) {
      const auto was = written.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      const auto now = read.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      if (was != now) {
        diffs.push_back(Differs("layout[" + std::to_string(s) + "][" + std::to_string(l) + "]", was,
                                std::to_string(now)));
      }
    }
  }
  return diffs;
}

}  // namespace tavik::cli
