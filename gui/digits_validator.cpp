// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/digits_validator.h"

#include <QLineEdit>
#include <QStyle>

namespace tavik {

namespace {

// Refuses text with any character outside 0 to 9, or wider in the edit's font than the room
// TextRoom() finds. The room is measured at each check, so it follows the edit's size, frame and
// margins.
constexpr int kInnerMargin = 2;  // QLineEdit keeps this many pixels free on each side
constexpr int kCursorWidth = 1;

}  // namespace

DigitsValidator::DigitsValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

QValidator::State DigitsValidator::validate(QString& input, int&) const {
  for (const QChar c : input) {
    if (c < u'0' || c > u'9')
      return Invalid;
  }
  if (edit_->fontMetrics().horizontalAdvance(input) > TextRoom())
    return Invalid;
  return Acceptable;
}

int DigitsValidator::TextRoom() const {
  const int frame = edit_->hasFrame()
                        ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_)
                        : 0;
  const QMargins margins = edit_->textMargins();
  // With a width of 40, a frame of 2 and no text margins: 40 - 4 - 4 - 1 = 31 pixels.
  return edit_->width() - 2 * frame - 2 * kInnerMargin - margins.left() - margins.right() -
         kCursorWidth;
}

}  // namespace tavik
