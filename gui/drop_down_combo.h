// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list that says when it is about to open, so that its items can be made afresh,
// and opens wide enough for its longest item while the closed box keeps its size. The closed
// box shows the chosen item's tip, and of a name too long for it the end that tells two
// /dev/serial/by-id names apart, behind its first folder where there is room for both.
#pragma once

#include <QComboBox>
#include <functional>

namespace tavik {

class DropDownCombo final : public QComboBox {
 public:
  explicit DropDownCombo(QWidget* parent);

  // Runs before the list opens; what it leaves in the list is what opens.
  std::function<void()> onDropDown;

  void showPopup() override;
  // The text the closed box shows for the chosen item.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void WidenList();
  void ShowChosenTip();
};

}  // namespace tavik
