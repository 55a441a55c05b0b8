// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/side_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "gui/settings_file.h"
#include "gui/window_placement.h"

namespace tavik {

namespace {

// Long enough for the window system to have activated a window it shows, and too short for a
// user to have seen the window and clicked on it.
constexpr int kShowSettlesMs = 400;

QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->geometry());
  return areas;
}

bool IsUsersInputEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

SideWindow::SideWindow(QWidget& dialog, QSettings* settings, const QString& title,
                       const QKeySequence& key, const QString& group)
    : QWidget(&dialog, Qt::Window),
      dialog_(dialog),
      settings_(settings),
      group_(group),
      toggle_(new QAction(title, this)) {
  setWindowTitle(title);
  // Shown, it leaves the focus where it was; a click on it activates it as any window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The same entry opens it from the dialog and closes it from here.
  toggle_->setCheckable(true);
  toggle_->setShortcut(key);
  toggle_->setShortcutContext(Qt::WindowShortcut);
  connect(toggle_, &QAction::triggered, this, [this] { Toggle(); });
  addAction(toggle_);
}

void SideWindow::JoinDialogMenu(bool afterSeparator) {
  if (afterSeparator) {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    dialog_.addAction(separator);
  }
  dialog_.addAction(toggle_);
  dialog_.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SideWindow::WatchUserInput(QObject& part) {
  part.installEventFilter(this);
}

void SideWindow::Open() {
  if (isVisible())
    return;
  if (!placed_) {
    PlaceBesideDialog();
    placed_ = true;
  }
  QWidget* active = QApplication::activeWindow();
  keepActive_ = active != this ? active : nullptr;
  show();
  // Past this, an activation is the user's doing, a click or a key of the window manager.
  QTimer::singleShot(kShowSettlesMs, this, [this] { keepActive_ = nullptr; });
  Opened();
}

void SideWindow::Toggle() {
  if (isVisible()) {
    hide();
  } else {
    Open();
  }
}

void SideWindow::RestoreRemembered() {
  if (settings_ == nullptr)
    return;
  const QRect geometry = settings_->value(group_ + QStringLiteral("/geometry")).toRect();
  if (geometry.isValid() && ShowsOnAScreen(geometry, ScreenAreas())) {
    setGeometry(geometry);
    placed_ = true;
  }
  if (settings_->value(group_ + QStringLiteral("/open")).toBool())
    Open();
}

void SideWindow::Remember() {
  if (settings_ == nullptr)
    return;
  settings_->setValue(group_ + QStringLiteral("/open"), isVisible());
  if (placed_)
    settings_->setValue(group_ + QStringLiteral("/geometry"), geometry());
  SyncSettings(*settings_);
}

bool SideWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
      toggle_->setChecked(isVisible());
      if (!isVisible())
        keepActive_ = nullptr;
      break;
    case QEvent::WindowActivate:
      // Some window systems activate every window shown: that activation goes back.
      if (keepActive_ && keepActive_->isVisible())
        keepActive_->activateWindow();
      keepActive_ = nullptr;
      break;
    default:
      if (IsUsersInputEvent(*event))
        keepActive_ = nullptr;  // the user has taken this window on
      break;
  }
  return QWidget::event(event);
}

bool SideWindow::eventFilter(QObject* watched, QEvent* event) {
  if (IsUsersInputEvent(*event))
    keepActive_ = nullptr;
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavik
