// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drop_down_combo.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace tavik {

DropDownCombo::DropDownCombo(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, [this] { ShowChosenTip(); });
  // A tip set on the chosen item after it was chosen shows as well.
  connect(model(), &QAbstractItemModel::dataChanged, this, [this] { ShowChosenTip(); });
}

void DropDownCombo::showPopup() {
  if (onDropDown)
    onDropDown();
  WidenList();
  QComboBox::showPopup();
}

void DropDownCombo::WidenList() {
  const QFontMetrics metrics(view()->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  const int frame = 2 * view()->frameWidth();
  const int margins = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  const int scrollBar =
      count() > maxVisibleItems() ? view()->verticalScrollBar()->sizeHint().width() : 0;
  view()->setMinimumWidth(std::max(width(), widest + frame + margins + scrollBar));
}

void DropDownCombo::ShowChosenTip() {
  setToolTip(currentIndex() < 0 ? QString() : itemData(currentIndex(), Qt::ToolTipRole).toString());
}

}  // namespace tavik
