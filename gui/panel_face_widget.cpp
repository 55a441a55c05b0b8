// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_face_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/accessible_face.h"
#include "gui/panel_face_painter.h"
#include "gui/window_words.h"

namespace tavik {

// Shows a panel's face and turns a click on one of its screens into that screen's number. Show()
// stores the face and asks for a repaint; paintEvent() draws it and keeps the rectangles the
// painter returns. Clicks and ScreenPlace() go by those rectangles, so they follow the last
// painting, not the last Show().
PanelFaceWidget::PanelFaceWidget(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);  // a screen is chosen with a click
  setToolTip(QString::fromUtf8(words::panel_view::kTip));
}

void PanelFaceWidget::Show(const PanelFace& face, int marked) {
  face_ = face;
  marked_ = marked;
  update();
  FaceChanged(this);
}

QRectF PanelFaceWidget::ScreenPlace(int index) const {
  return index >= 0 && index < places_.size() ? places_[index] : QRectF();
}

QSize PanelFaceWidget::sizeHint() const {
  return {560, 380};
}

void PanelFaceWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  places_ =
      PaintPanelFace(painter, QRectF(rect()).adjusted(8, 8, -8, -8), face_, marked_, palette());
}

void PanelFaceWidget::mousePressEvent(QMouseEvent* event) {
  for (int index = 0; index < places_.size(); ++index) {
    // Without a handler the click goes on to QWidget.
    if (places_[index].contains(event->position()) && onScreenClicked) {
      onScreenClicked(index);
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

}  // namespace tavik
