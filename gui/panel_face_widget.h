// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's face as a widget: drawn in the window's palette, the screen the panel shows now in
// its highlight, and a click on a screen reported.
#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "layout/panel_face.h"

namespace tavik {

class PanelFaceWidget final : public QWidget {
 public:
  explicit PanelFaceWidget(QWidget* parent);

  void Show(const PanelFace& face, int marked);
  const PanelFace& Face() const { return face_; }
  int Marked() const { return marked_; }
  // Where screen `index` is drawn; empty before the first paint.
  QRectF ScreenPlace(int index) const;

  std::function<void(int screen)> onScreenClicked;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  PanelFace face_;
  int marked_ = 0;
  QList<QRectF> places_;
};

}  // namespace tavik
