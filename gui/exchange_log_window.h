// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал обмена": a window of its own beside the dialog, opened and closed with Ctrl+L or from
// the dialog's context menu, that shows the trace of every exchange as it is made, the last
// thousand lines, kept while the window is closed too. The technician reads it while working in
// the dialog, so it never takes the focus by itself. It can be saved to a file and cleared, and
// the settings keep whether it was open and where.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "gui/message_box.h"
#include "gui/side_window.h"
#include "protocol/exchange_log.h"

class QPlainTextEdit;
class QSettings;

namespace tavik {

class ExchangeLogWindow final : public SideWindow {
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

  void SaveChosen();  // "Сохранить…": asks where first
  // The lines shown, or, to a name ending in .pcapng, their frames as a capture for Wireshark.
  bool SaveTo(const QString& path);
  QString LastFolder() const;

  QPlainTextEdit& View() const { return *view_; }

  // Replaceable, so that tests answer in the user's place. Empty: the user cancelled.
  std::function<QString(QWidget& parent, const QString& suggested)> chooseFileToSave;
  BoxPresenter presentBox;

 private:
  void PlaceBesideDialog() override;
  void Opened() override;

  ExchangeLog& log_;
  QPlainTextEdit* view_;
  std::deque<TraceEntry> entries_;  // those of the lines kept, for a capture
};

}  // namespace tavik
