// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_sheet.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "gui/panel_face_painter.h"
#include "gui/window_words.h"
#include "layout/catalogue.h"
#include "layout/panel_face.h"

namespace tavik {

namespace {

QPalette PaperPalette() {
  QPalette paper;
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Window, Qt::white);
  paper.setColor(QPalette::Text, Qt::black);
  paper.setColor(QPalette::WindowText, Qt::black);
  paper.setColor(QPalette::Button, QColor(225, 225, 225));
  paper.setColor(QPalette::ButtonText, Qt::black);
  paper.setColor(QPalette::Mid, QColor(110, 110, 110));
  return paper;
}

QString ConverterName(int converter) {
  if (converter < 0 || converter >= kConverterCount)
    return QString::fromUtf8(words::panel_view::kNoConverter);
  const std::string_view name = kConverterModels[static_cast<std::size_t>(converter)].name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QStringList Facts(const SheetContent& content) {
  const PanelLayout& layout = content.layout;
  QStringList facts = {
      QString::fromUtf8(words::panel_view::kConverter).arg(ConverterName(layout.converter)),
      QString::fromUtf8(words::panel_view::kTime).arg(layout.time),
      QString::fromUtf8(words::panel_view::kScreensAndLines).arg(layout.screens).arg(layout.lines),
  };
  if (!content.fileName.isEmpty())
    facts.append(QString::fromUtf8(words::panel_view::kLayoutFile).arg(content.fileName));
  return facts;
}

}  // namespace

void PaintSheet(QPainter& painter, const QRectF& page, const SheetContent& content) {
  painter.save();
  painter.fillRect(page, Qt::white);
  // Everything in proportion to the page, whatever its resolution.
  const qreal unit = page.height() / 100;
  const QRectF inside = page.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(3.2 * unit));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const qreal titleHeight = 5 * unit;
  painter.drawText(QRectF(inside.left(), inside.top(), inside.width(), titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(words::panel_view::kSheetTitle));
  font.setBold(false);
  font.setPixelSize(static_cast<int>(2.4 * unit));
  painter.setFont(font);
  qreal top = inside.top() + titleHeight + unit;
  for (const QString& fact : Facts(content)) {
    painter.drawText(QRectF(inside.left(), top, inside.width(), 3.4 * unit),
                     Qt::AlignLeft | Qt::AlignVCenter, fact);
    top += 3.4 * unit;
  }
  top += 2 * unit;
  PaintPanelFace(painter, QRectF(inside.left(), top, inside.width(), inside.bottom() - top),
                 FaceOf(content.layout), kNoScreenMarked, PaperPalette());
  painter.restore();
}

std::optional<QString> SaveSheetImage(const QString& path, const SheetContent& content) {
  const QRectF page(QPointF(0, 0), QSizeF(kSheetImageSize));
  if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(kSheetImageSize);
    svg.setViewBox(page);
    svg.setTitle(QString::fromUtf8(words::panel_view::kSheetTitle));
    QPainter painter;
    if (!painter.begin(&svg))
      return QString::fromUtf8(words::panel_view::kCannotOpenForWriting);
    PaintSheet(painter, page, content);
    painter.end();
    if (QFileInfo(path).size() == 0)
      return QString::fromUtf8(words::panel_view::kNotWritten);
    return std::nullopt;
  }
  QImage image(kSheetImageSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintSheet(painter, page, content);
  painter.end();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return file.errorString();
  if (!image.save(&file, "PNG") || !file.commit())
    return file.errorString();
  return std::nullopt;
}

std::optional<QString> SaveSheetPdf(const QString& path, const SheetContent& content) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QString::fromUtf8(words::panel_view::kSheetTitle));
  if (!PrintSheet(printer, content))
    return QString::fromUtf8(words::panel_view::kCannotOpenForWriting);
  return std::nullopt;
}

bool PrintSheet(QPrinter& printer, const SheetContent& content) {
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  // The painter starts at the printable area's corner, inside the margins.
  const QSize printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  PaintSheet(painter, QRectF(QPointF(0, 0), QSizeF(printable)), content);
  return painter.end();
}

}  // namespace tavik
