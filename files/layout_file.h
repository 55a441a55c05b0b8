// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files: a panel layout as a JSON object a technician can keep, edit and send again.
//
//   {"converter": "Pellan", "time": 5, "screens": 1, "lines": 3,
//    "layout": [["Ibat", "Ubat", "Qbat"]]}
//
// Each line is a parameter name offered by the converter's line lists (UTF-8, "пусто" included)
// or a code 0..255. A code the converter's lists do not offer is refused, as the window cannot
// select it; a code its family does not know at all is kept as it stands (the window shows such a
// line by its number, "код 200").
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/layout_file_words.h"
#include "protocol/layout_codec.h"

namespace tavik {

// Where a fault is in a layout file: a key, or a screen (and a line) of its layout, from 0.
struct FilePlace {
  std::string key;  // empty: the file as a whole
  int screen = -1;
  int line = -1;

  static FilePlace Line(int screen, int line) { return {"layout", screen, line}; }
  std::string Path() const;  // as JSON addresses it: layout[2][5], time
  std::string Words() const;  // as the window counts, from 1: Экран 3, строка 6; поле «time»
};

// What is wrong with a layout file, and where: in the tool's words (English, JSON paths) and in
// the window's (Russian, screens and lines counted as the window counts them), both worded from
// the fault and what it found (layout_file_words).
class LayoutFileError : public std::runtime_error {
 public:
  LayoutFileError(std::string file, const FilePlace& place, LayoutFault fault,
                  const std::vector<FaultArgument>& arguments = {});
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }  // JSON path, e.g. layout[2][5]
  const std::string& problem() const { return problem_; }
  LayoutFault fault() const { return fault_; }
  // "Экран 2, строка 5: «Xyz» — нет такого параметра у KR4xx". UTF-8.
  std::string Reason() const;

 private:
  LayoutFileError(std::string file, const FilePlace& place, LayoutFault fault, std::string problem,
                  std::string russian);

  std::string file_, place_, problem_, words_, russian_;
  LayoutFault fault_;
};

// Bounds a layout file is held to before it is parsed. A layout file is a few hundred bytes;
// anything far larger is not one. The object, the layout array and its screen rows are the only
// nesting it has.
inline constexpr std::size_t kMaxLayoutFileBytes = 64 * 1024;
inline constexpr int kMaxLayoutFileDepth = 3;

// Parses and checks a whole file; `file` names it in errors. Throws LayoutFileError. Text longer
// than `maxBytes` (the fuzzer lowers it) is refused unread.
// Lines outside the file's screens and lines are left as the empty line.
PanelLayout ParseLayoutFile(std::string_view text, const std::string& file,
                            std::size_t maxBytes = kMaxLayoutFileBytes);

// The file text: names where the converter's lists offer the code, the code itself otherwise,
// so that parsing the text gives back the same codes. Only the screens and lines in force are
// written, whatever their values (a panel may hold a time outside 1..60).
std::string FormatLayoutFile(const PanelLayout& layout);

}  // namespace tavik
