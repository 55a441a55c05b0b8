// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_face_painter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/window_words.h"
#include "layout/sample_reading.h"

namespace tavik {

namespace {

// A screen in units of its own, scaled as a whole to the area: the text keeps its proportions to
// the face at every size.
constexpr qreal kCaptionHeight = 24;
constexpr qreal kLineHeight = 22;
constexpr qreal kPadding = 8;
constexpr qreal kNameWidth = 64;
constexpr qreal kReadingWidth = 66;
constexpr qreal kUnitWidth = 40;
// 16 + 64 + 66 + 40 + 12 = 198. Of the last 12, PaintScreen() puts 8 between reading and unit; the
// other 4 widen the right margin.
constexpr qreal kScreenWidth = 2 * kPadding + kNameWidth + kReadingWidth + kUnitWidth + 12;
constexpr qreal kGap = 14;
constexpr qreal kFootHeight = 26;  // the sample caption
constexpr qreal kFontPixels = 15;

qreal ScreenHeight(int lines) {
  // Four lines give 24 + 16 + 4 * 22 = 128. A screen without lines still gets the height of one,
  // 62.
  return kCaptionHeight + 2 * kPadding + std::max(1, lines) * kLineHeight;
}

struct Arrangement {
  int columns = 1;
  qreal scale = 1;
  QSizeF size;  // in the screens' units
};

// The columns that let the screens be drawn largest in `area`.
Arrangement Arrange(int screens, int lines, const QSizeF& area) {
  Arrangement best;
  // Below any scale a real area gives, so that one column is taken first even when the area is
  // empty and the scale 0.
  best.scale = -1;
  for (int columns = 1; columns <= std::max(1, screens); ++columns) {
    // Rounded up: 5 screens in 2 columns need (5 + 1) / 2 = 3 rows.
    const int rows = (std::max(1, screens) + columns - 1) / columns;
    const QSizeF size(columns * kScreenWidth + (columns - 1) * kGap,
                      rows * ScreenHeight(lines) + (rows - 1) * kGap + kFootHeight);
    // The tighter direction decides. Two screens of four lines in 560 x 380: one column is 198 x
    // 296 and gives 1.28, two are 410 x 154 and give 1.37, so two columns win. On a tie the fewer
    // columns stay.
    const qreal scale = std::min(area.width() / size.width(), area.height() / size.height());
    if (scale > best.scale)
      best = {columns, scale, size};
  }
  return best;
}

// Red that reads on the face's background, light or dark.
QColor WarningInk(const QPalette& palette) {
  // lightness() runs from 0 to 255, so 128 parts dark backgrounds from light ones.
  return palette.color(QPalette::Base).lightness() < 128 ? QColor(255, 110, 110)
                                                         : QColor(190, 0, 0);
}

QColor SampleInk(const QPalette& palette) {
  QColor ink = palette.color(QPalette::Text);
  ink.setAlphaF(0.55f);
  return ink;
}

// Draws back to front: caption strip, face, title, then the lines from the top down. Sizes here
// are in the screens' units; the caller has already set the painter's scale.
void PaintScreen(QPainter& painter, const QRectF& place, int number, const FaceScreen& screen,
                 bool marked, const QPalette& palette, const QFont& font) {
  const QRectF caption(place.left(), place.top(), place.width(), kCaptionHeight);
  const QRectF face = place.adjusted(0, kCaptionHeight, 0, 0);
  const QColor frame = marked ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid);

  painter.setPen(Qt::NoPen);
  painter.setBrush(marked ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
  // The strip reaches 6 units into the face, more than its corner radius of 5, so the face painted
  // next covers its rounded lower corners. Drawn the other way round, the strip would lie over the
  // face.
  painter.drawRoundedRect(caption.adjusted(0, 0, 0, 6), 5, 5);
  painter.setBrush(palette.color(QPalette::Base));
  painter.setPen(QPen(frame, marked ? 3 : 1.2));
  painter.drawRect(face);

  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(marked ? palette.color(QPalette::HighlightedText)
                        : palette.color(QPalette::ButtonText));
  const QString title =
      QString::fromUtf8(marked ? words::panel_view::kScreenShownNow : words::panel_view::kScreen)
          .arg(number);
  painter.drawText(caption.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   title);

  QFont italic = font;
  italic.setItalic(true);
  qreal top = face.top() + kPadding;
  const qreal nameLeft = face.left() + kPadding;
  const qreal readingLeft = nameLeft + kNameWidth;
  const qreal unitLeft = readingLeft + kReadingWidth + 8;
  for (const FaceLine& line : screen.lines) {
    const QRectF row(face.left(), top, face.width(), kLineHeight);
    // Moved on before the skips below, so that a blank line still takes up its row.
    top += kLineHeight;
    if (line.code == kEmptyCode)
      continue;  // the panel leaves an empty line blank
    const auto cell = [&row](qreal left, qreal width) {
      return QRectF(left, row.top(), width, row.height());
    };
    painter.setFont(font);
    painter.setPen(line.offered ? palette.color(QPalette::Text) : WarningInk(palette));
    painter.drawText(cell(nameLeft, kNameWidth), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(line.name));
    // A line that is not offered shows its name alone, in the warning ink, without reading or
    // unit.
    if (!line.offered)
      continue;
    painter.setFont(italic);
    painter.setPen(SampleInk(palette));
    painter.drawText(cell(readingLeft, kReadingWidth), Qt::AlignVCenter | Qt::AlignRight,
                     QString::fromStdString(SampleReadingText(line, 0)));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(cell(unitLeft, kUnitWidth), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(line.unit).trimmed());
  }
}

}  // namespace

QString SampleCaption() {
  return QString::fromUtf8(words::panel_view::kSampleCaption);
}

QList<QRectF> PaintPanelFace(QPainter& painter, const QRectF& area, const PanelFace& face,
                             int marked, const QPalette& palette) {
  const int screens = static_cast<int>(face.screens.size());
  // The first screen's line count sizes them all, so the screens must have equally many lines: a
  // longer one would run out of its frame.
  const int lines = screens > 0 ? static_cast<int>(face.screens.front().lines.size()) : 0;
  const Arrangement arrangement = Arrange(screens, lines, area.size());
  // An area without width or height draws nothing, and the caller gets no places.
  if (arrangement.scale <= 0)
    return {};

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QSizeF drawn = arrangement.size * arrangement.scale;
  // Centres the drawing. The shift comes before the scale, so it is measured in the area's units,
  // and everything after it in the screens' units.
  painter.translate(area.left() + (area.width() - drawn.width()) / 2,
                    area.top() + (area.height() - drawn.height()) / 2);
  painter.scale(arrangement.scale, arrangement.scale);
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(kFontPixels));
  font.setStyleStrategy(QFont::PreferOutline);

  QList<QRectF> places;
  for (int s = 0; s < screens; ++s) {
    // Filled row by row: with 2 columns, screen 3 (counted from 0) goes to row 1, column 1.
    const int row = s / arrangement.columns;
    const int column = s % arrangement.columns;
    const QRectF place(column * (kScreenWidth + kGap), row * (ScreenHeight(lines) + kGap),
                       kScreenWidth, ScreenHeight(lines));
    PaintScreen(painter, place, s + 1, face.screens[static_cast<std::size_t>(s)], s == marked,
                palette, font);
    // Mapped while the shift and scale are still in force, so that a widget can compare the result
    // with a mouse position; after restore() the same call would leave them out.
    places.append(painter.transform().mapRect(place));
  }

  QFont italic = font;
  italic.setItalic(true);
  painter.setFont(italic);
  painter.setPen(SampleInk(palette));
  // Arrange() has counted this strip into the height, so the caption does not run into the last
  // row.
  painter.drawText(
      QRectF(0, arrangement.size.height() - kFootHeight, arrangement.size.width(), kFootHeight),
      Qt::AlignBottom | Qt::AlignLeft,
      screens > 0 ? SampleCaption() : QString::fromUtf8(words::panel_view::kNoScreens));
  painter.restore();
  return places;
}

}  // namespace tavik
