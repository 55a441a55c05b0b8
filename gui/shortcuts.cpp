// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEvent>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"
#include "gui/window_words.h"
#include "layout/layout_store.h"

namespace tavik {

namespace {

// Builds the dialog's shortcut actions, which double as its context menu entries, and routes them
// to the window. Write-and-check goes through RunCommand, while a screen key clicks the real
// button, so the button's own signals do the work. An event filter on the screen buttons keeps the
// matching actions enabled or disabled, relying on screenActions_ and res::kScreenRadios sharing
// one index order.
QAction* AddSeparator(QDialog& dialog) {
  auto* separator = new QAction(&dialog);
  separator->setSeparator(true);
  dialog.addAction(separator);
  return separator;
}

}  // namespace

WindowShortcuts::WindowShortcuts(QtWindow& window, CTavikDlg& dialog)
    : window_(window), dialog_(dialog) {
  QDialog& widget = window_.Dialog();
  // The dialog owns each action, and its order of adding is the menu's order; menu_ records the
  // same order for MenuActions.
  const auto add = [this, &widget](const QString& text, QList<QKeySequence> keys) {
    auto* action = new QAction(text, &widget);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    widget.addAction(action);
    menu_.append(action);
    return action;
  };

  menu_.append(AddSeparator(widget));
  QObject::connect(add(QString::fromUtf8(words::menu::kWriteAndCheck),
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)}),
                   &QAction::triggered, this, [this] { WriteAndCheck(); });
  // With this policy Qt builds the context menu from the dialog's own action list, so actions
  // added later appear too.
  widget.setContextMenuPolicy(Qt::ActionsContextMenu);

  // The screen keys, on the number row and on the number pad, and on the menu.
  menu_.append(AddSeparator(widget));
  for (int index = 0; index < kMaxScreens; ++index) {
    // Index 0 gives Key_1 and index 4 gives Key_5, as Qt's digit keys are consecutive.
    const auto key = static_cast<Qt::Key>(Qt::Key_1 + index);
    QAction* action =
        add(QString::fromUtf8(words::menu::kScreen).arg(index + 1),
            {QKeySequence(QKeyCombination(Qt::ControlModifier, key)),
             QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key))});
    QObject::connect(action, &QAction::triggered, this, [this, index] { ClickScreen(index); });
    QWidget* button = window_.Widget(res::kScreenRadios[index]);
    // The filter reports only later changes, so the starting state is copied here.
    action->setEnabled(button->isEnabled());
    button->installEventFilter(this);
    screenActions_.append(action);
  }
}

bool WindowShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    for (int index = 0; index < screenActions_.size(); ++index) {
      if (watched == window_.Widget(res::kScreenRadios[index]))
        screenActions_[index]->setEnabled(window_.IsWindowEnabled(res::kScreenRadios[index]));
    }
  }
  // The base filter returns false, so the button still receives its event.
  return QObject::eventFilter(watched, event);
}

void WindowShortcuts::WriteAndCheck() {
  // Not while the display test holds the port, as for "Запись". Run as the window runs the
  // button's handler, so that a close during its waits ends the dialog after it.
  if (window_.IsWindowEnabled(res::kWriteButton))
    window_.RunCommand([this] { dialog_.OnWriteAndCheck(); });
}

// Focus moves before the click, so handlers run by the click already find it on the button.
void WindowShortcuts::ClickScreen(int index) {
  auto* button = qobject_cast<QAbstractButton*>(window_.Widget(res::kScreenRadios[index]));
  if (button == nullptr || !button->isEnabled())
    return;
  button->setFocus(Qt::ShortcutFocusReason);
  button->click();
}

}  // namespace tavik
