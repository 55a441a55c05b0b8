// SPDX-License-Identifier: GPL-3.0-or-later
// What a read-back layout says differently from the layout just written. The window and the
// command-line tool both check a write with it, each telling the user in its own words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/layout_codec.h"
#include "text/words.h"

namespace tavik {

struct LayoutDifference {
  enum class Field { kFamily, kTime, kScreens, kLines, kLine };
  Field field;
  int screen = -1;  // kLine: where
  int line = -1;
  int written = 0;
  std::optional<int> read;  // nullopt only for kLines: the panel's byte is neither 3 nor 8
};

// One entry per differing field: converter family, time, screens, lines, and each line both
// layouts hold. Empty when they agree. Lines are compared by their codes; when the two sides'
// families differ, a code means another parameter on each side, and lines are compared by what
// they mean: the name each side's lists give the code (LinesDifferInMeaning).
std::vector<LayoutDifference> DiffLayouts(const PanelLayout& written, const ReadReply& read);
// Whether the two sides' lines are to be compared by their meaning rather than their codes.
bool LinesDifferInMeaning(const PanelLayout& written, const ReadReply& read);

// A code as the converter's lists name it, UTF-8: "Ia (5)"; "пусто (255)"; a code the family
// has no name for "код 40"; without a converter, or outside 0..255, the number.
std::string NamedCode(std::optional<int> converter, int code);

// Which two sides a difference is between: a layout just written and what was read back, or a
// layout file and what a panel holds, nothing written.
enum class ComparedSides { kWrittenAndRead, kFileAndPanel };

// A difference in words, its values as the caller words them: "Экран 2, строка 5: записано Ia
// (5), прочитано Ib (6)"; in English the field is the layout file's, "layout[1][4]: written 5,
// read 7", "time: written 5, read 6"; between a file and a panel "time: the file 5, the panel 6".
std::string DescribeDifference(const LayoutDifference& difference, Language language,
                               std::string_view written, std::string_view read,
                               ComparedSides sides = ComparedSides::kWrittenAndRead);
// The same with the values as numbers.
std::string DescribeDifference(const LayoutDifference& difference,
                               Language language = Language::kEnglish,
                               ComparedSides sides = ComparedSides::kWrittenAndRead);
// A lines byte that is neither 3 nor 8, as a value.
std::string_view NeitherThreeNorEight(Language language);

}  // namespace tavik
