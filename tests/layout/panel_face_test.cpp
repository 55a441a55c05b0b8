// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/panel_face.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/catalogue.h"

namespace tavik {
namespace {

// Gives the position of the first model with this name, or -1. The case below with an empty name
// relies on the -1 to build a layout without a converter.
int Converter(std::string_view name) {
  for (int position = 0; position < kConverterCount; ++position) {
    if (g_converterNames[static_cast<std::size_t>(position)] == name)
      return position;
  }
  return -1;
}

// Every line of the grid a different offered code, so that a line taken from the wrong place
// shows.
PanelLayout Distinct(int converter, int screens, int lines) {
  PanelLayout layout{.converter = converter, .time = 1, .screens = screens, .lines = lines};
  // Must come out above zero, as it is the divisor below; the converter therefore has to be a real
  // position.
  const int offered = ListLength(converter) - 1;  // the parameters after "пусто"
  for (int s = 0; s < kMaxScreens; ++s) {
    for (int l = 0; l < kMaxLines; ++l)
      layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] =
          CodeOfItem(1 + (s * kMaxLines + l) % offered);
  }
  return layout;
}

TEST(PanelFace, HasTheScreensAndLinesInForceInThePanelsOrder) {
  for (int converter = 0; converter < kConverterCount; ++converter) {
    for (const int lines : {3, kMaxLines}) {
      for (int screens = kMinScreens; screens <= kMaxScreens; ++screens) {
        SCOPED_TRACE(std::string(g_converterNames[static_cast<std::size_t>(converter)]) + ", " +
                     std::to_string(screens) + " screens of " + std::to_string(lines));
        const PanelLayout layout = Distinct(converter, screens, lines);
        const PanelFace face = FaceOf(layout);
        // The sizes are asserted, not expected, because the loops below index by them.
        ASSERT_EQ(face.screens.size(), static_cast<std::size_t>(screens));
        for (int s = 0; s < screens; ++s) {
          const auto& shown = face.screens[static_cast<std::size_t>(s)].lines;
          ASSERT_EQ(shown.size(), static_cast<std::size_t>(lines));
          for (int l = 0; l < lines; ++l) {
            const FaceLine& line = shown[static_cast<std::size_t>(l)];
            // The grid keeps its full stride when fewer lines are in force. With three lines on a
            // KR4xx, screen 1 begins at codes[1][0], which is cell 8 and holds code 8, not at the
            // fourth cell filled.
            EXPECT_EQ(line.code,
                      layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)]);
            EXPECT_TRUE(line.offered);
            EXPECT_FALSE(line.name.empty());
            EXPECT_NE(line.name, "пусто") << "every code here is a parameter";
          }
        }
      }
    }
  }
}

// What is offered depends on the model, not only on its family: code 29 is item 30, which KR4xx
// has in its list of 39 but KR3xx, with items 0 to 29, does not. A code outside the list gets its
// number as the name and an empty unit, unlike the single space of a parameter without a unit.
TEST(PanelFace, EachLineShowsTheTextsItsCodeCarriesInUtf8) {
  struct Case {
    std::string_view converter;
    std::uint8_t code;
    std::string name, unit;
    bool offered;
  };
  const Case cases[] = {
      {"KR4xx", 0, "Ua", "V", true},
      {"KR4xx", 29, "F", "Hz", true},
      {"KR4xx", 37, "DPF", " ", true},
      {"KR3xx", 28, "Qfc", "var", true},
      {"KR3xx", 29, "код 29", "", false},  // F: beyond the KR3xx's list
      {"KR2xx", 17, "P", "W", true},
      {"KR2xx", 18, "код 18", "", false},
      {"KR1xx", 13, "Ucp", "V", true},
      {"KR1xx", 14, "код 14", "", false},
      {"DCM-2", 0, "Udc1", "V", true},
      {"DCM-2", 34, "ETA", "%", true},
      {"Pellan", 2, "Qbat", "Ah", true},
      // The empty line goes out as "пусто" with a blank; a code the family does not know goes
      // out so too, but the face shows it by its number, never as the empty line.
      {"KR4xx", kEmptyCode, "пусто", " ", true},
      {"KR1xx", kEmptyCode, "пусто", " ", true},
      {"DCM-2", kEmptyCode, "пусто", " ", true},
      {"Pellan", kEmptyCode, "пусто", " ", true},
      {"KR4xx", 38, "код 38", "", false},
      {"KR1xx", 200, "код 200", "", false},
      {"Pellan", 3, "код 3", "", false},
      // No converter at all: nothing is offered.
      {"", 0, "код 0", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.converter) + " code " + std::to_string(c.code));
    // For the empty name the converter is -1, and the face must still have its screen and three
    // lines.
    PanelLayout layout{.converter = Converter(c.converter), .screens = 1, .lines = 3};
    layout.codes[0] = {c.code, c.code, c.code};
    const PanelFace face = FaceOf(layout);
    ASSERT_EQ(face.screens.size(), 1u);
    ASSERT_EQ(face.screens[0].lines.size(), 3u);
    // The last of the three lines is compared as a whole, so code, name, unit and the offered flag
    // must all agree at once.
    EXPECT_EQ(face.screens[0].lines[2],
              (FaceLine{.code = c.code, .name = c.name, .unit = c.unit, .offered = c.offered}));
  }
}

// Screens are held to 0 to 5 and lines to 0 to 8, each on its own: 9 screens of 3 become 5 of 3,
// and 2 screens of 12 become 2 of 8. A count inside the range, such as 5 lines, passes unchanged.
TEST(PanelFace, CountsBeyondThePanelsAreHeldToThem) {
  struct Case {
    int screens, lines;
    std::size_t shownScreens, shownLines;
  };
  const Case cases[] = {
      {0, 8, 0, 0}, {-2, 3, 0, 0}, {9, 3, 5, 3}, {2, 12, 2, 8}, {2, -1, 2, 0}, {1, 5, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screens) + " screens of " + std::to_string(c.lines));
    // Distinct fills the grid without regard to these counts, so they can lie outside it and reach
    // FaceOf as they are.
    const PanelFace face = FaceOf(Distinct(0, c.screens, c.lines));
    ASSERT_EQ(face.screens.size(), c.shownScreens);
    // With no screens this loop does not run, so shownLines counts for nothing in the first two
    // cases.
    for (const auto& screen : face.screens)
      EXPECT_EQ(screen.lines.size(), c.shownLines);
  }
}

}  // namespace
}  // namespace tavik
