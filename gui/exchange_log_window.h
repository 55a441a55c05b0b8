// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал обмена": a window of its own beside the dialog, opened and closed with Ctrl+L or from
// the dialog's context menu, that shows the trace of every exchange as it is made, the last
// thousand lines, kept while the window is closed too. The technician reads it while working in
// the dialog, so it never takes the focus by itself. It can be saved to a file and cleared, and
// the settings keep whether it was open and where.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "gui/message_box.h"

class QAction;
class QPlainTextEdit;
class QSettings;

namespace tavik {

class ExchangeLog;

class ExchangeLogWindow final : public QWidget {
 public:
  static constexpr int kKeptLines = 1000;

  // A child window of `dialog`, which it closes with; takes every entry of `log` from now on
  // until it is destroyed. `settings` may be null: nothing is then remembered.
  ExchangeLogWindow(QWidget& dialog, ExchangeLog& log, QSettings* settings);
  ~ExchangeLogWindow() override;
  ExchangeLogWindow(const ExchangeLogWindow&) = delete;
  ExchangeLogWindow& operator=(const ExchangeLogWindow&) = delete;

  void Append(const QString& line);
  QStringList Lines() const;
  void Clear();

  // Shows the window, beside the dialog the first time, without taking the focus from the
  // window that has it.
  void Open();
  void Toggle();  // Ctrl+L
  // At start-up: where it was, and open again if it was open when the program last ended.
  void RestoreRemembered();
  // At the end of the run.
  void Remember();

  void SaveChosen();  // "Сохранить…": asks where first
  bool SaveTo(const QString& path);
  QString LastFolder() const;

  // Checkable, Ctrl+L: the dialog's context menu carries it.
  QAction* ToggleAction() const { return toggle_; }
  QPlainTextEdit& View() const { return *view_; }

  // Replaceable, so that tests answer in the user's place. Empty: the user cancelled.
  std::function<QString(QWidget& parent, const QString& suggested)> chooseFileToSave;
  BoxPresenter presentBox;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceBesideDialog();

  QWidget& dialog_;
  ExchangeLog& log_;
  QSettings* settings_;
  QPlainTextEdit* view_;
  QAction* toggle_;
  bool placed_ = false;
  // The window that had the focus when this one was opened, until the user acts on this one or
  // the show has settled: an activation the show brought about goes back to it.
  QPointer<QWidget> keepActive_;
};

}  // namespace tavik
