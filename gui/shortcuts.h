// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys that are no file commands, each with its entry on the context menu:
// Ctrl+Shift+W writes and checks, while "Запись" is enabled; Ctrl+1 to Ctrl+5, on the number
// row or the number pad, click the screen buttons, and their entries are greyed as the buttons.
#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace tavik {

class CTavikDlg;
class QtWindow;

class WindowShortcuts final : public QObject {
 public:
  WindowShortcuts(QtWindow& window, CTavikDlg& dialog);
  WindowShortcuts(const WindowShortcuts&) = delete;
  WindowShortcuts& operator=(const WindowShortcuts&) = delete;

  void WriteAndCheck();         // Ctrl+Shift+W
  void ClickScreen(int index);  // Ctrl+1..Ctrl+5: as a click on an enabled screen button

  // The context menu's entries, in order.
  QList<QAction*> MenuActions() const { return menu_; }

 protected:
  // A screen button's enabling carries over to its entry.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtWindow& window_;
  CTavikDlg& dialog_;
  QList<QAction*> menu_;
  QList<QAction*> screenActions_;
};

}  // namespace tavik
