// SPDX-License-Identifier: GPL-3.0-or-later
// The names and units frames against the panel's face: every line goes out with the very name
// and unit the face shows for it, so that the panel and every view of its face agree.
#include <gtest/gtest.h>

#include <string>

#include "layout/catalogue.h"
#include "layout/panel_face.h"
#include "protocol/layout_codec.h"
#include "text/cp1251.h"

namespace tavik {
namespace {

struct WireLine {
  std::uint8_t code = 0;
  std::string name{}, unit{};  // as the frames carry them, Windows-1251
};

// Takes the two payloads apart, line by line.
std::vector<WireLine> LinesOnTheWire(const Bytes& names, const Bytes& units) {
  std::vector<WireLine> lines;
  std::size_t at = 5;  // sub-function, family, time, screens - 1, lines
  while (at < names.size()) {
    WireLine line{.code = names[at]};
    const std::size_t length = names.at(at + 1);
    line.name.assign(names.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     names.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    at += 2 + length;
    lines.push_back(line);
  }
  at = 1;  // sub-function
  for (auto& line : lines) {
    const std::size_t length = units.at(at);
    line.unit.assign(units.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     units.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  EXPECT_EQ(at, units.size());
  return lines;
}

// Every code 0..255 on every converter, in both line modes: what goes out is what the face shows,
// but for a code the family has no parameter for; what cannot go out the face says is not
// offered.
TEST(FaceOnTheWire, EveryLineCarriesTheNameAndUnitItsFaceShows) {
  for (int converter = 0; converter < kConverterCount; ++converter) {
    for (const int lines : {3, kMaxLines}) {
      for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(std::string(g_converterNames[static_cast<std::size_t>(converter)]) +
                     ", code " + std::to_string(code) + ", " + std::to_string(lines) + " lines");
        PanelLayout layout{.converter = converter, .time = 3, .screens = 2, .lines = lines};
        for (auto& screen : layout.codes)
          screen.fill(static_cast<std::uint8_t>(code));
        const PanelFace face = FaceOf(layout);
        ASSERT_EQ(face.screens.size(), 2u);
        if (const auto problem = CheckLayout(layout)) {
          EXPECT_EQ(problem->kind, LayoutProblem::Kind::kParameterNotOffered);
          EXPECT_FALSE(face.screens[0].lines.at(0).offered);
          EXPECT_EQ(face.screens[0].lines.at(0).name, "код " + std::to_string(code));
          continue;
        }
        const auto wire = LinesOnTheWire(NamesPayload(layout), UnitsPayload(layout));
        ASSERT_EQ(wire.size(), 2 * static_cast<std::size_t>(lines));
        // A code the family has no parameter for goes out as "пусто" with its code kept; the
        // face shows it by its number, never as the empty line.
        const auto family = *FamilyOfConverter(converter);
        const bool unknown =
            code != kEmptyCode && ItemOfCode(family, static_cast<std::uint8_t>(code)) == 0;
        for (std::size_t at = 0; at < wire.size(); ++at) {
          const FaceLine& shown = face.screens[at / static_cast<std::size_t>(lines)].lines.at(
              at % static_cast<std::size_t>(lines));
          EXPECT_EQ(wire[at].code, shown.code);
          if (unknown) {
            EXPECT_FALSE(shown.offered);
            EXPECT_EQ(shown.name, "код " + std::to_string(code));
            EXPECT_EQ(Cp1251ToUtf8(wire[at].name), "пусто");
            continue;
          }
          EXPECT_TRUE(shown.offered);
          EXPECT_EQ(Cp1251ToUtf8(wire[at].name), shown.name);
          EXPECT_EQ(Cp1251ToUtf8(wire[at].unit), shown.unit);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavik
