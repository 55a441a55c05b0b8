// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_diff.h"

#include <algorithm>

#include "files/layout_file.h"
#include "layout/catalogue.h"
#include "layout/line_texts.h"
#include "text/cp1251.h"

namespace tavik {

namespace {

// By LayoutDifference::Field, but for kLine, whose place is the layout file's.
constexpr Words kFieldWords[] = {
    {"Преобразователь", "converter family"},
    {"Время индикации, с", "time"},
    {"Кол-во экранов", "screens"},
    {"Строк на экране", "lines"},
};
// %1 the field, %2 the value written, %3 the value read.
constexpr Words kDifferenceWords = {"%1: записано %2, прочитано %3", "%1: written %2, read %3"};
// %1 the field, %2 the layout file's value, %3 the panel's.
constexpr Words kMismatchWords = {"%1: в файле %2, в панели %3", "%1: the file %2, the panel %3"};
// Shared by NeitherThreeNorEight and the numeric DescribeDifference, so callers who word their own
// values can name an absent line count the same way.
constexpr Words kNeitherThreeNorEight = {"ни 3, ни 8", "neither 3 nor 8"};

// What a code means under a family: the parameter's name, or for a code the family has no name
// for, that code.
std::string Meaning(ConverterFamily family, int code) {
  const int item = ItemOfCode(family, static_cast<std::uint8_t>(code));
  // Item 0 is a real name only for the empty code; for any other code it means the family has no
  // name.
  if (item > 0 || code == kEmptyCode)
    return Cp1251ToUtf8(NamesOf(family)[static_cast<std::size_t>(item)]);
  return UnnamedCodeText(code);
}

}  // namespace

std::string_view NeitherThreeNorEight(Language language) {
  return In(kNeitherThreeNorEight, language);
}

// False when either side's family is unknown, so such lines are compared by code. A true result
// also guarantees that both families can be looked up by name, which DiffLayouts relies on.
bool LinesDifferInMeaning(const PanelLayout& written, const ReadReply& read) {
  const auto family = FamilyOfConverter(written.converter);
  return family && ConverterOfFamily(read.family) && static_cast<int>(*family) != read.family;
}

std::string NamedCode(std::optional<int> converter, int code) {
  const auto family = converter ? FamilyOfConverter(*converter) : std::nullopt;
  // The range test must come before Meaning, which narrows the code to a byte: 261 would become 5
  // and take that code's name.
  if (!family || code < 0 || code > 255)
    return std::to_string(code);
  const std::string meaning = Meaning(*family, code);
  // The text for an unnamed code already holds its number, so "код 40" does not become "код 40
  // (40)".
  return meaning == UnnamedCodeText(code) ? meaning : meaning + " (" + std::to_string(code) + ")";
}

std::vector<LayoutDifference> DiffLayouts(const PanelLayout& written, const ReadReply& read) {
  using Field = LayoutDifference::Field;
  std::vector<LayoutDifference> diffs;
  // An empty optional is unequal to every int, so a line count that could not be read is always
  // reported.
  const auto differs = [&diffs](Field field, int was, std::optional<int> now) {
    if (now != was)
      diffs.push_back({.field = field, .written = was, .read = now});
  };
  const auto family = FamilyOfConverter(written.converter);
  differs(Field::kFamily, family ? static_cast<int>(*family) : -1, read.family);
  differs(Field::kTime, written.time, read.time);
  differs(Field::kScreens, written.screens, read.screens);
  differs(Field::kLines, written.lines, read.lines);
  const bool byMeaning = LinesDifferInMeaning(written, read);
  // Lines beyond what both hold are already told by the counts above.
  const int screens = std::min(written.screens, read.screens);
  const int lines = std::min(written.lines, read.codeLines);
  for (int s = 0; s < screens; ++s) {
    for (int l = 0; l < lines; ++l) {
      const auto was = written.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      const auto now = read.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      // The family lookup is dereferenced only when byMeaning holds. Equal codes with different
      // names then count as a difference, and different codes with the same name do not.
      const bool apart = byMeaning ? Meaning(*FamilyOfConverter(written.converter), was) !=
                                         Meaning(static_cast<ConverterFamily>(read.family), now)
                                   : was != now;
      // The entry keeps the raw codes even when names were compared, so written and read may be
      // equal numbers here.
      if (apart) {
        diffs.push_back(
            {.field = Field::kLine, .screen = s, .line = l, .written = was, .read = now});
      }
    }
  }
  return diffs;
}

std::string DescribeDifference(const LayoutDifference& difference, Language language,
                               std::string_view written, std::string_view read,
                               ComparedSides sides) {
  using Field = LayoutDifference::Field;
  std::string field;
  // kLine has value 4, one past the last index of kFieldWords, so it must branch off before the
  // table lookup. The table's order must follow the enum.
  if (difference.field == Field::kLine) {
    const FilePlace place = FilePlace::Line(difference.screen, difference.line);
    field = language == Language::kRussian ? place.Words() : place.Path();
  } else {
    field = In(kFieldWords[static_cast<std::size_t>(difference.field)], language);
  }
  const Words& words = sides == ComparedSides::kFileAndPanel ? kMismatchWords : kDifferenceWords;
  return FillIn(In(words, language), {field, written, read});
}

// Lines compared by meaning may show the same number on both sides here; the overload taking texts
// lets a caller pass names instead.
std::string DescribeDifference(const LayoutDifference& difference, Language language,
                               ComparedSides sides) {
  const std::string read = difference.read ? std::to_string(*difference.read)
                                           : std::string(In(kNeitherThreeNorEight, language));
  return DescribeDifference(difference, language, std::to_string(difference.written), read, sides);
}

}  // namespace tavik
