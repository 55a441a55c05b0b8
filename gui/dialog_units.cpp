// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace tavik {

namespace {

// a * b / c rounded half away from zero, for the non-negative sizes of a template.
int MulDiv(int a, int b, int c) {
  return static_cast<int>((2LL * a * b + c) / (2LL * c));
}

}  // namespace

DialogBaseUnits DialogBaseUnits::Of(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average over 52 letters, rounded: (width / 26 + 1) / 2.
  return {(width / 26 + 1) / 2, metrics.height()};
}

int DialogBaseUnits::ToPixelsX(int du) const {
  return MulDiv(du, x, 4);
}

int DialogBaseUnits::ToPixelsY(int du) const {
  return MulDiv(du, y, 8);
}

QRect DialogBaseUnits::ToPixels(const res::DialogUnits& rect) const {
  return {ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.width), ToPixelsY(rect.height)};
}

QFont DialogFont(const res::DialogTemplate& tmpl) {
  const QString face =
      QString::fromLatin1(tmpl.fontFace.data(), static_cast<qsizetype>(tmpl.fontFace.size()));
  QFont::insertSubstitution(face, QStringLiteral("Liberation Serif"));
  QFont font(face);
  font.setStyleHint(QFont::Serif);
  // Points on a 96 dpi screen, as the template's author saw them; Qt scales logical pixels to
  // the screen's real density.
  font.setPixelSize(MulDiv(tmpl.fontPoints, 96, 72));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

}  // namespace tavik
