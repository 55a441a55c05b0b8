// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/face_text.h"

#include <algorithm>
#include <sstream>

#include "layout/catalogue.h"
#include "layout/panel_face.h"

namespace tavik::cli {

namespace {

// Characters, not bytes: a Cyrillic letter takes two bytes and one column.
std::size_t Columns(const std::string& utf8) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
  // characters: "Ж1" is three bytes and gives 2.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Only exactly 1 goes without the "s": 1 gives "1 line", 0 gives "0 lines".
std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string ConverterName(int position) {
  // A position outside the table, negative ones included, must stop here, since the cast below
  // would turn it into an index past the end.
  if (position < 0 || position >= kConverterCount)
    return "none";
  return std::string(g_converterNames[static_cast<std::size_t>(position)]);
}

// The empty line's unit is a blank; nothing is left hanging at a line's end.
std::string WithoutTrailingBlanks(std::string line) {
  // For a line with nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the
  // whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string FaceText(const PanelLayout& layout) {
  const PanelFace face = FaceOf(layout);
  // The widest name is taken over all screens, so the units column doesn't shift from one screen
  // to the next.
  std::size_t nameColumns = 0;
  for (const auto& screen : face.screens) {
    for (const auto& line : screen.lines)
      nameColumns = std::max(nameColumns, Columns(line.name));
  }

  std::ostringstream text;
  text << "converter " << ConverterName(layout.converter) << ", time " << layout.time << " s, "
       << Counted(layout.lines, "line") << ", " << Counted(layout.screens, "screen") << '\n';
  const int screens = static_cast<int>(face.screens.size());
  for (int s = 0; s < screens; ++s) {
    text << "\nscreen " << s + 1 << '/' << screens << '\n';
    int number = 0;
    for (const auto& line : face.screens[static_cast<std::size_t>(s)].lines) {
      // The subtraction is unsigned but can't wrap, as nameColumns is the maximum over these same
      // lines: with 6 the widest, a name of 4 columns gets 2 blanks.
      const std::string padding(nameColumns - Columns(line.name), ' ');
      text << WithoutTrailingBlanks("  " + std::to_string(++number) + "  " + line.name + padding +
                                    "  " + line.unit)
           << '\n';
    }
  }
  return text.str();
}

}  // namespace tavik::cli
