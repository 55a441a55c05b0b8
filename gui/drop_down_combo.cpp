// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drop_down_combo.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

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

QString DropDownCombo::ShownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect text =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const int width = text.width() - 2;
  const QString name = currentText();
  if (fontMetrics().horizontalAdvance(name) <= width)
    return name;
  // The first folder stays ("/dev/"), and as much of the end as fits: what tells two adapters'
  // names apart is at their end (…-if00-port0, …-if01-port0).
  const qsizetype folder = name.startsWith(u'/') ? name.indexOf(u'/', 1) + 1 : 0;
  const QString head = name.left(folder);
  const int left = width - fontMetrics().horizontalAdvance(head);
  if (folder <= 0 || left < fontMetrics().horizontalAdvance(QStringLiteral("…wwww")))
    return fontMetrics().elidedText(name, Qt::ElideLeft, width);
  return head + fontMetrics().elidedText(name.mid(folder), Qt::ElideLeft, left);
}

void DropDownCombo::paintEvent(QPaintEvent*) {
  // As QComboBox paints itself, with the text elided in the middle instead of cut at its end.
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = ShownText();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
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
