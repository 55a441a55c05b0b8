// SPDX-License-Identifier: GPL-3.0-or-later
// An up-down control: two small arrow buttons beside an edit (its buddy). The arrows only say
// which way to step; the window steps the buddy's number.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace tavik {

class SpinArrows final : public QWidget {
 public:
  explicit SpinArrows(QWidget* parent);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  // +1 for the up arrow, -1 for the down arrow; held arrows repeat.
  std::function<void(int)> onStep;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace tavik
