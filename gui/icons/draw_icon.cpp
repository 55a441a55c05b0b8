// SPDX-License-Identifier: GPL-3.0-or-later
// Draws icon 128, the program's icon: an indicator panel with three lit lines, and writes it as
// PNG files of every size the window manager may ask for.
// Usage: tavik_draw_icon OUTPUT_DIR   (writes icon128_16.png ... icon128_256.png)
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Painted on a 256 by 256 canvas, scaled to the size asked for.
void Paint(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);

  // The panel's case.
  QPainterPath body;
  body.addRoundedRect(QRectF(12, 36, 232, 184), 28, 28);
  p.fillPath(body, QColor(0x3a, 0x44, 0x52));
  p.setPen(QPen(QColor(0x1c, 0x22, 0x2a), 8));
  p.drawPath(body);

  // The dark display window.
  QPainterPath screen;
  screen.addRoundedRect(QRectF(36, 60, 184, 136), 12, 12);
  p.fillPath(screen, QColor(0x0b, 0x14, 0x0e));

  // Three lines of lit segments: a parameter name and its value on each line.
  const QColor lit(0x4c, 0xf0, 0x6a);
  const QColor dim(0x1e, 0x5a, 0x2a);
  p.setPen(Qt::NoPen);
  for (int line = 0; line < 3; ++line) {
    const qreal y = 76 + line * 40;
    p.setBrush(dim);
    p.drawRoundedRect(QRectF(52, y, 56, 24), 5, 5);
    p.setBrush(lit);
    p.drawRoundedRect(QRectF(120, y, 84 - line * 18, 24), 5, 5);
  }

  // A screen-change dot in the corner, as on the panel's front.
  p.setBrush(QColor(0xf0, 0xb0, 0x30));
  p.drawEllipse(QPointF(222, 44), 14, 14);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (int size : {TAVIK_ICON_SIZES}) {  // the sizes dialog_template/CMakeLists.txt lists
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(size / 256.0, size / 256.0);
    Paint(painter);
    painter.end();
    const QString file = out.filePath(QStringLiteral("icon128_%1.png").arg(size));
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
