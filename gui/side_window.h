// SPDX-License-Identifier: GPL-3.0-or-later
// A window of its own beside the dialog ("Журнал обмена", "Вид панели"): a checkable entry on
// the dialog's context menu and a key open and close it, it never takes the focus by itself, and
// the settings keep whether it was open and where.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QAction;
class QSettings;

namespace tavik {

class SideWindow : public QWidget {
 public:
  // A child window of `dialog`, which it closes with, titled `title`; its state is kept in
  // `settings` under `group` (nothing is kept when it is null).
  SideWindow(QWidget& dialog, QSettings* settings, const QString& title, const QKeySequence& key,
             const QString& group);

  // Shows the window, beside the dialog the first time, without taking the focus from the
  // window that has it.
  void Open();
  // The key and the menu entry: open it; close it when it is in view; raise it when another of
  // the program's windows brought forward after it covers it.
  void Toggle();
  // Whether a window of the program brought forward after this one lies over it.
  bool Covered() const;
  // At start-up: where it was, and open again if it was open when the program last ended.
  void RestoreRemembered();
  // At the end of the run.
  void Remember();

  // Checkable, with the key: the dialog's context menu carries it.
  QAction* ToggleAction() const { return toggle_; }

 protected:
  // Puts the entry on the dialog's context menu, after a separator when asked.
  void JoinDialogMenu(bool afterSeparator);
  // A part of the window whose mouse and keys count as the user's taking the window on.
  void WatchUserInput(QObject& part);
  // Sizes and places the window beside the dialog, the first time it opens.
  virtual void PlaceBesideDialog() = 0;
  // The frames of the other windows open beside the dialog, which this one is not to cover.
  QList<QRect> OthersOpen() const;
  // Places the window where PlaceBeside finds room, its inside `width` wide (no narrower than
  // `narrowest`, nor than its widgets need) and its frame as tall as the dialog's.
  void SizeAndPlace(int width, int narrowest);
  // Runs each time the window has just been shown.
  virtual void Opened() {}

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget& dialog_;
  QSettings* settings_;

 private:
  QString group_;
  QAction* toggle_;
  bool placed_ = false;
  // The window that had the focus when this one was opened, until the user acts on this one or
  // the show has settled: an activation the show brought about goes back to it.
  QPointer<QWidget> keepActive_;
};

}  // namespace tavik
