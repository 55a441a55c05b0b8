// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/side_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVariant>
#include <algorithm>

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

QList<QRect> AvailableAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->availableGeometry());
  return areas;
}

// When each of the program's windows was last brought forward (shown, activated, raised): a
// window brought forward later lies over an earlier one where the two meet.
quint64 g_forwardCount = 0;

void NoteBroughtForward(QWidget& window) {
  window.setProperty("tavikBroughtForward", ++g_forwardCount);
}

quint64 BroughtForward(const QWidget& window) {
  return window.property("tavikBroughtForward").toULongLong();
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
  setAccessibleName(title);
  // Shown, it leaves the focus where it was; a click on it activates it as any window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The same entry opens it from the dialog and closes it from here.
  toggle_->setCheckable(true);
  toggle_->setShortcut(key);
  toggle_->setShortcutContext(Qt::WindowShortcut);
  connect(toggle_, &QAction::triggered, this, [this] { Toggle(); });
  addAction(toggle_);
  dialog_.installEventFilter(this);  // to know when the dialog comes forward
}

QList<QRect> SideWindow::OthersOpen() const {
  QList<QRect> frames;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible() && dynamic_cast<SideWindow*>(window) != nullptr)
      frames.append(window->frameGeometry());
  }
  return frames;
}

void SideWindow::SizeAndPlace(int width, int narrowest) {
  const QRect dialogFrame = dialog_.frameGeometry();
  const QRect dialogInside = dialog_.geometry();
  // This window's frame will be as wide as the dialog's.
  const QMargins frame(
      dialogInside.left() - dialogFrame.left(), dialogInside.top() - dialogFrame.top(),
      dialogFrame.right() - dialogInside.right(), dialogFrame.bottom() - dialogInside.bottom());
  const int sides = frame.left() + frame.right();
  narrowest = std::max(narrowest, minimumSizeHint().width());
  const QRect placed =
      PlaceBeside(dialogFrame, OthersOpen(), QSize(width + sides, dialogFrame.height()),
                  narrowest + sides, dialog_.screen()->availableGeometry());
  resize(placed.size().shrunkBy(frame));
  move(placed.topLeft());
}

bool SideWindow::Covered() const {
  const QRect frame = frameGeometry();
  const quint64 mine = BroughtForward(*this);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible() && window->frameGeometry().intersects(frame) &&
        BroughtForward(*window) > mine)
      return true;
  }
  return false;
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
  // Placed anew where its last place would now cover the dialog or a window opened since.
  QList<QRect> taken = OthersOpen();
  if (dialog_.isVisible())
    taken.append(dialog_.frameGeometry());
  const QRect frame = frameGeometry();
  const bool covers = std::any_of(taken.begin(), taken.end(),
                                  [&frame](const QRect& other) { return other.intersects(frame); });
  if (!placed_ || covers) {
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
  if (!isVisible()) {
    Open();
  } else if (Covered()) {
    raise();
    NoteBroughtForward(*this);
  } else {
    hide();
  }
}

void SideWindow::RestoreRemembered() {
  if (settings_ == nullptr)
    return;
  // A place kept at another screen size or scale is held to the screens present, and given up
  // where it would now cover the dialog or a window beside it.
  const QRect remembered = settings_->value(group_ + QStringLiteral("/geometry")).toRect();
  if (remembered.isValid() && ShowsOnAScreen(remembered, ScreenAreas())) {
    const QRect geometry = ClampedToScreens(remembered, AvailableAreas());
    QList<QRect> taken = OthersOpen();
    if (dialog_.isVisible())
      taken.append(dialog_.frameGeometry());
    const bool covers = std::any_of(taken.begin(), taken.end(), [&geometry](const QRect& frame) {
      return frame.intersects(geometry);
    });
    if (!covers) {
      setGeometry(geometry);
      placed_ = true;
    }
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
      NoteBroughtForward(*this);
      [[fallthrough]];
    case QEvent::Hide:
      toggle_->setChecked(isVisible());
      if (!isVisible())
        keepActive_ = nullptr;
      break;
    case QEvent::WindowActivate:
      NoteBroughtForward(*this);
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
  if (watched == &dialog_) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
      NoteBroughtForward(dialog_);
    return QWidget::eventFilter(watched, event);
  }
  if (IsUsersInputEvent(*event))
    keepActive_ = nullptr;
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavik
