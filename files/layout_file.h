// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files: a panel layout as a JSON object a technician can keep, edit and send again.
//
//   {"converter": "Pellan", "time": 5, "screens": 1, "lines": 3,
//    "layout": [["Ibat", "Ubat", "Qbat"]]}
//
// Each line is a parameter name offered by the converter's line lists (UTF-8, "пусто" included)
// or a code 0..255. A code the converter's lists do not offer is refused, as the window cannot
// select it; a code its family does not know at all is kept as it stands (the window shows such a
// line as "пусто").
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "link/layout_codec.h"

namespace tavik {

// What is wrong with a layout file, and where.
class LayoutFileError : public std::runtime_error {
 public:
  LayoutFileError(std::string file, std::string place, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }  // JSON path, e.g. layout[2][5]
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, place_, problem_;
};

// Bounds a layout file is held to before it is parsed. A layout file is a few hundred bytes;
// anything far larger is not one. The object, the layout array and its screen rows are the only
// nesting it has.
inline constexpr std::size_t kMaxLayoutFileBytes = 64 * 1024;
inline constexpr int kMaxLayoutFileDepth = 3;
// A value quoted in an error message is cut to this many bytes, control characters escaped.
inline constexpr std::size_t kMaxQuotedBytes = 40;

// Parses and checks a whole file; `file` names it in errors. Throws LayoutFileError. Text longer
// than `maxBytes` (the fuzzer lowers it) is refused unread.
// Lines outside the file's screens and lines are left as the empty line.
PanelLayout ParseLayoutFile(std::string_view text, const std::string& file,
                            std::size_t maxBytes = kMaxLayoutFileBytes);

// The size limit in words: "1 MiB", "512 bytes".
std::string DescribeSize(std::size_t bytes);

// The file text: names where the converter's lists offer the code, the code itself otherwise,
// so that parsing the text gives back the same codes. Only the screens and lines in force are
// written, whatever their values (a panel may hold a time outside 1..60).
std::string FormatLayoutFile(const PanelLayout& layout);

}  // namespace tavik
