// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_sheet.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include "gui/panel_face_painter.h"
#include "gui/replacing_save.h"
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

// The sheet on a device of pages at `resolution` dots an inch, inside its margins; false when the
// painting could not start or end.
bool PaintOnPages(QPagedPaintDevice& device, int resolution, const SheetContent& content) {
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  // The painter starts at the printable area's corner, inside the margins.
  const QSize printable = device.pageLayout().paintRectPixels(resolution).size();
  PaintSheet(painter, QRectF(QPointF(0, 0), QSizeF(printable)), content);
  return painter.end();
}

// The sheet made in memory, saved as a layout file is; why not, when it was not.
std::optional<QString> Saved(const QString& path, bool drawn, const QByteArray& bytes) {
  if (!drawn || bytes.isEmpty())
    return QString::fromUtf8(words::panel_view::kNotWritten);
  if (const auto reason = SaveReplacing(path, bytes))
    return QString::fromStdString(*reason);
  return std::nullopt;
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
  // Made whole in memory first: nothing touches the file until there is all of it to write.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kSheetImageSize);
    svg.setViewBox(page);
    svg.setTitle(QString::fromUtf8(words::panel_view::kSheetTitle));
    QPainter painter;
    if (painter.begin(&svg)) {
      PaintSheet(painter, page, content);
      drawn = painter.end();
    }
  } else {
    QImage image(kSheetImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintSheet(painter, page, content);
    painter.end();
    drawn = image.save(&buffer, "PNG");
  }
  return Saved(path, drawn, bytes);
}

std::optional<QString> SaveSheetPdf(const QString& path, const SheetContent& content) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    // As a printer set to PDF would make it: A4 landscape at 1200 dots an inch.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setTitle(QString::fromUtf8(words::panel_view::kSheetTitle));
    drawn = PaintOnPages(pdf, pdf.resolution(), content);
  }  // the writer finishes the file as it goes
  return Saved(path, drawn, bytes);
}

bool PrintSheet(QPrinter& printer, const SheetContent& content) {
  return PaintOnPages(printer, printer.resolution(), content);
}

}  // namespace tavik
