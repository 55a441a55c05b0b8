// SPDX-License-Identifier: GPL-3.0-or-later
// What a read-back layout says differently from the layout just written. The window and the
// command-line tool both check a write with it, each telling the user in its own words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/layout_codec.h"

namespace tavik {

struct LayoutDifference {
  enum class Field { kFamily, kTime, kScreens, kLines, kLine };
  Field field;
  int screen = -1;  // kLine: where
  int line = -1;
  int written = 0;
  std::optional<int> read;  // nullopt only for kLines: the panel's byte is neither 3 nor 8
};

// One entry per differing field: converter family, time, screens, lines, and the code of each
// line both layouts hold. Empty when they agree.
std::vector<LayoutDifference> DiffLayouts(const PanelLayout& written, const ReadReply& read);

// "layout[1][4]: written 5, read 7", "time: written 5, read 6".
std::string DescribeDifference(const LayoutDifference& difference);

}  // namespace tavik
