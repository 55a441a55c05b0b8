// SPDX-License-Identifier: GPL-3.0-or-later
// Where the exchange log goes: beside the dialog on the dialog's screen, and a remembered place
// only where a screen still shows it.
#include "gui/window_placement.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// The two screens touch at x = 1280 with no gap, and the right one is 56 pixels taller, so a
// result held to the wrong screen shows in its numbers.
const QRect kLeftScreen(0, 0, 1280, 1024);
const QRect kRightScreen(1280, 0, 1920, 1080);

struct ShownCase {
  const char* name;
  QRect frame;
  bool shown;
};

// It is not the visible area that decides: the corner case leaves 50 by 50 pixels (2500) and is
// taken, while the sliver leaves 10 by 400 (4000) and is refused for its width.
TEST(ShowsOnAScreen, TakesAPlaceOnlyWhereEnoughOfTheWindowIsLeftToGrab) {
  const ShownCase cases[] = {
      {"inside the left screen", QRect(100, 100, 600, 400), true},
      {"across both screens", QRect(1000, 100, 600, 400), true},
      {"on the right screen only", QRect(2000, 500, 600, 400), true},
      {"a corner left on the left screen", QRect(-550, -350, 600, 400), true},
      {"a sliver left on the left screen", QRect(-590, 100, 600, 400), false},
      {"left of every screen", QRect(-2000, 100, 600, 400), false},
      {"below every screen", QRect(100, 1100, 600, 400), false},
      {"above every screen", QRect(100, -1000, 600, 400), false},
      {"where the unplugged third screen stood", QRect(3400, 200, 800, 600), false},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowsOnAScreen(c.frame, {kLeftScreen, kRightScreen}), c.shown);
  }
  EXPECT_FALSE(ShowsOnAScreen(QRect(100, 100, 600, 400), {})) << "no screen";
}

struct BesideCase {
  const char* name;
  QRect dialog;
  // The size asked for; `placed` may be narrower or lower where the screen is short of room.
  QSize size;
  QRect placed;
};

// The expected places keep 8 pixels between the frames: a dialog at x 100, 400 wide, puts the
// window at 100 + 400 + 8 = 508. The right side wins as soon as it offers the narrowest width, so
// 392 pixels there beat 472 on the left.
TEST(BesideOnScreen, GoesBesideTheDialogRightFirstNarrowedIfNeedBeAndOverItOnlyWithoutRoom) {
  // Just above the 292 pixels that the case without room leaves on each side of its dialog, so
  // neither side will do there.
  constexpr int kNarrowest = 300;
  const BesideCase cases[] = {
      {"whole on the right", QRect(100, 50, 400, 300), QSize(600, 300), QRect(508, 50, 600, 300)},
      {"whole on the left", QRect(700, 50, 400, 300), QSize(600, 300), QRect(92, 50, 600, 300)},
      {"narrowed on the right, though the left has more room", QRect(480, 50, 400, 300),
       QSize(600, 300), QRect(888, 50, 392, 300)},
      {"narrowed on the left, the right too narrow", QRect(700, 50, 400, 300), QSize(800, 300),
       QRect(0, 50, 692, 300)},
      {"no room on either side: over the dialog", QRect(300, 50, 680, 300), QSize(600, 300),
       QRect(680, 50, 600, 300)},
      {"the dialog low on the screen: raised to fit", QRect(100, 900, 400, 300), QSize(600, 300),
       QRect(508, 724, 600, 300)},
      {"larger than the screen: cut to it", QRect(100, 50, 400, 300), QSize(2000, 1200),
       QRect(508, 0, 772, 1024)},
  };
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = BesideOnScreen(c.dialog, c.size, kNarrowest, kLeftScreen);
    EXPECT_EQ(placed, c.placed);
    EXPECT_TRUE(kLeftScreen.contains(placed));
  }
  EXPECT_EQ(BesideOnScreen(QRect(1400, 100, 400, 300), QSize(600, 300), kNarrowest, kRightScreen),
            QRect(1808, 100, 600, 300))
      << "on the dialog's own screen";
}

struct PlaceCase {
  const char* name;
  QRect dialog;
  // Frames of the windows already standing, which the new one has to avoid as well.
  QList<QRect> others;
  QSize size;
  QRect placed;
};

// With the right taken, the second case has 164 pixels beyond the other window and 92 left of the
// dialog, both under 300, so it goes below at 50 + 300 + 8 = 358. In the fourth, only 16 pixels
// remain below, so it goes above at 700 - 8 - 300 = 392.
TEST(PlaceBeside, CoversNeitherTheDialogNorAnotherWindowWhereTheScreenHasRoom) {
  constexpr int kNarrowest = 300;
  const QRect log(508, 50, 600, 300);  // beside a dialog at (100, 50)
  const PlaceCase cases[] = {
      {"alone: as BesideOnScreen", QRect(100, 50, 400, 300), {}, QSize(600, 300), log},
      {"the right taken, no room beside the other: below the dialog",
       QRect(100, 50, 400, 300),
       {log},
       QSize(600, 300),
       QRect(100, 358, 600, 300)},
      {"the right taken: whole to the left of the dialog",
       QRect(700, 50, 300, 300),
       {QRect(1008, 50, 272, 300)},
       QSize(600, 300),
       QRect(92, 50, 600, 300)},
      {"no room below: above",
       QRect(100, 700, 400, 300),
       {QRect(508, 700, 772, 300)},
       QSize(600, 300),
       QRect(100, 392, 600, 300)},
      {"no room anywhere: as BesideOnScreen, over the other",
       QRect(0, 0, 640, 1024),
       {QRect(648, 0, 632, 1024)},
       QSize(600, 300),
       QRect(648, 0, 600, 300)},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = PlaceBeside(c.dialog, c.others, c.size, kNarrowest, kLeftScreen);
    EXPECT_EQ(placed, c.placed);
    EXPECT_TRUE(kLeftScreen.contains(placed));
    // Only the dialog is checked, since the last case is meant to lie over the other window.
    EXPECT_FALSE(placed.intersects(c.dialog));
  }
}

TEST(ClampedToScreens, HoldsAPlaceKeptElsewhereToTheScreenThatShowsMostOfIt) {
  EXPECT_EQ(ClampedToScreens(QRect(100, 100, 600, 400), {kLeftScreen, kRightScreen}),
            QRect(100, 100, 600, 400))
      << "a place on a screen stays";
  // The left screen shows 380 pixels of this width and the right one its full 1920.
  EXPECT_EQ(ClampedToScreens(QRect(900, 100, 3180, 400), {kLeftScreen, kRightScreen}),
            QRect(1280, 100, 1920, 400))
      << "too wide: cut to the screen that shows most of it, and moved onto it";
  // Only the left screen is passed, as the right one would show more of this place. The size stays
  // and the corner moves to 1280 - 600 and 1024 - 400.
  EXPECT_EQ(ClampedToScreens(QRect(1000, 900, 600, 400), {kLeftScreen}), QRect(680, 624, 600, 400))
      << "moved in from the corner";
}

}  // namespace
}  // namespace tavik
