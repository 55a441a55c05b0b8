// SPDX-License-Identifier: GPL-3.0-or-later
// The painted face, looked at in pixels: the marked screen alone carries the highlight, and a
// line whose code no list offers stands out in red, in a light palette and in a dark one.
#include "gui/panel_face_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace tavik {
namespace {

// Paint draws over this whole area and the red test counts over it, so both must keep using the
// one size.
constexpr QSize kCanvas(900, 600);

// The flag changes just the middle line of the first screen (code 40); the second screen has no
// such line and stays the same.
PanelFace TwoScreens(bool offered) {
  const FaceLine volts{.code = 0, .name = "Ua", .unit = "V"};
  const FaceLine odd{.code = 40, .name = "код 40", .unit = "", .offered = offered};
  const FaceLine empty{.code = kEmptyCode, .name = "", .unit = " "};
  return {{FaceScreen{{volts, odd, empty}}, FaceScreen{{volts, volts, empty}}}};
}

// Neither pixel test matches any colour set here except Highlight: the greys, black and white have
// equal channels, while (0, 90, 200) passes Highlighted and fails Reddish.
QPalette Palette(bool dark) {
  QPalette palette;
  const QColor base = dark ? QColor(30, 30, 30) : Qt::white;
  const QColor text = dark ? QColor(230, 230, 230) : Qt::black;
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Window, base);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Button, dark ? QColor(60, 60, 60) : QColor(220, 220, 220));
  palette.setColor(QPalette::Mid, QColor(128, 128, 128));
  palette.setColor(QPalette::Highlight, QColor(0, 90, 200));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

struct Painted {
  QImage image;
  QList<QRectF> places;
};

Painted Paint(const PanelFace& face, int marked, const QPalette& palette) {
  Painted painted{QImage(kCanvas, QImage::Format_RGB32), {}};
  // A QImage made from a size holds uninitialised pixels, which could be counted as red or
  // highlight if left unfilled.
  painted.image.fill(palette.color(QPalette::Window));
  QPainter painter(&painted.image);
  painted.places =
      PaintPanelFace(painter, QRectF(QPointF(0, 0), QSizeF(kCanvas)), face, marked, palette);
  return painted;
}

int PixelsWhere(const QImage& image, const QRectF& area, auto matches) {
  int count = 0;
  // Rounds outward, so edges at 10.4 and 20.2 take in pixels 10 to 20; the intersection keeps
  // pixelColor inside the image. QRect's bottom and right are inclusive, hence <= in the loops,
  // and an empty area counts 0.
  const QRect inside = area.toAlignedRect().intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      count += matches(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

bool Reddish(const QColor& c) {
  return c.red() > 150 && c.green() < 130 && c.blue() < 130;
}

bool Highlighted(const QColor& c) {
  return c.blue() > 170 && c.red() < 60;
}

TEST(PanelFacePainter, OnlyTheMarkedScreenCarriesTheHighlight) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    for (const int marked : {0, 1}) {
      const Painted painted = Paint(TwoScreens(true), marked, Palette(dark));
      // Stops here on a wrong count, since places is indexed by screen below.
      ASSERT_EQ(painted.places.size(), 2);
      EXPECT_GT(PixelsWhere(painted.image, painted.places[marked], Highlighted), 100);
      EXPECT_EQ(PixelsWhere(painted.image, painted.places[1 - marked], Highlighted), 0);
    }
  }
}

TEST(PanelFacePainter, ACodeNoListOffersIsRedAndNothingElseIs) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QRectF all(QPointF(0, 0), QSizeF(kCanvas));
    // Screen 1 is marked, so the odd line on screen 0 is counted without the highlight.
    EXPECT_GT(PixelsWhere(Paint(TwoScreens(false), 1, Palette(dark)).image, all, Reddish), 20);
    // Code 40 is still on the face here, so the red must come from the offered flag and not from
    // the code.
    EXPECT_EQ(PixelsWhere(Paint(TwoScreens(true), 1, Palette(dark)).image, all, Reddish), 0);
  }
}

TEST(PanelFacePainter, ScreensWrapToRowsWhereTheAreaIsNarrow) {
  const FaceScreen screen{{FaceLine{.code = 0, .name = "Ua", .unit = "V"}}};
  const PanelFace five{{screen, screen, screen, screen, screen}};
  // Left unfilled because only the returned rectangles are checked, never the pixels.
  QImage narrow(QSize(400, 900), QImage::Format_RGB32);
  QPainter painter(&narrow);
  const QList<QRectF> places =
      PaintPanelFace(painter, QRectF(0, 0, 400, 900), five, kNoScreenMarked, Palette(false));
  ASSERT_EQ(places.size(), 5);
  EXPECT_GT(places[4].top(), places[0].bottom()) << "the last screen is on a row below the first";
  for (const QRectF& place : places)
    EXPECT_TRUE(QRectF(0, 0, 400, 900).contains(place));
}

}  // namespace
}  // namespace tavik
