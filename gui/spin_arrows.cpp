// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/spin_arrows.h"

#include "gui/window_words.h"

#include <QToolButton>

namespace tavik {

namespace {

// Makes two auto-repeating arrow buttons and turns each click into a step of +1 or -1 passed to
// onStep; neither the buttons nor the widget take the keyboard focus.
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType type) {
  auto* button = new QToolButton(parent);
  button->setArrowType(type);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);  // the buddy keeps the keyboard focus
  return button;
}

}  // namespace

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
  setFocusPolicy(Qt::NoFocus);
  up_->setAccessibleName(QString::fromUtf8(words::accessible::kUp));
  down_->setAccessibleName(QString::fromUtf8(words::accessible::kDown));
  // onStep is looked up at each click, so it may be set after construction; while it is empty a
  // click does nothing.
  QObject::connect(up_, &QToolButton::clicked, this, [this] {
    if (onStep)
      onStep(+1);
  });
  QObject::connect(down_, &QToolButton::clicked, this, [this] {
    if (onStep)
      onStep(-1);
  });
}

void SpinArrows::resizeEvent(QResizeEvent*) {
  // An odd pixel goes to the lower arrow: a height of 21 gives 10 and 11.
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  down_->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace tavik
