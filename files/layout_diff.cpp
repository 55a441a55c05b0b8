// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_diff.h"

#include <algorithm>

namespace tavik {

std::vector<LayoutDifference> DiffLayouts(const PanelLayout& written, const ReadReply& read) {
  using Field = LayoutDifference::Field;
  std::vector<LayoutDifference> diffs;
  const auto differs = [&diffs](Field field, int was, std::optional<int> now) {
    if (now != was)
      diffs.push_back({.field = field, .written = was, .read = now});
  };
  const auto family = FamilyOfConverter(written.converter);
  differs(Field::kFamily, family ? static_cast<int>(*family) : -1, read.family);
  differs(Field::kTime, written.time, read.time);
  differs(Field::kScreens, written.screens, read.screens);
  differs(Field::kLines, written.lines, read.lines);
  // Lines beyond what both hold are already told by the counts above.
  const int screens = std::min(written.screens, read.screens);
  const int lines = std::min(written.lines, read.codeLines);
  for (int s = 0; s < screens; ++s) {
    for (int l = 0; l < lines; ++l) {
      const auto was = written.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      const auto now = read.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      if (was != now) {
        diffs.push_back(
            {.field = Field::kLine, .screen = s, .line = l, .written = was, .read = now});
      }
    }
  }
  return diffs;
}

std::string DescribeDifference(const LayoutDifference& difference) {
  using Field = LayoutDifference::Field;
  std::string field;
  switch (difference.field) {
    case Field::kFamily:
      field = "converter family";
      break;
    case Field::kTime:
      field = "time";
      break;
    case Field::kScreens:
      field = "screens";
      break;
    case Field::kLines:
      field = "lines";
      break;
    case Field::kLine:
      field = "layout[" + std::to_string(difference.screen) + "][" +
              std::to_string(difference.line) + "]";
      break;
  }
  return field + ": written " + std::to_string(difference.written) + ", read " +
         (difference.read ? std::to_string(*difference.read) : "neither 3 nor 8");
}

}  // namespace tavik
