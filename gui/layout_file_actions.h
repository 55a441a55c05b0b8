// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files on the Qt window: Ctrl+O, Ctrl+S and Ctrl+Shift+S with a context menu holding the
// same, and a .json file dropped onto the window (gui/layout_file_drop.*); the file dialogs and
// the folder they remember, the atomic save, and the question before a changed layout is closed
// (gui/layout_file_boxes.*). The window's events pass through here to the dialog, and after each
// the title (gui/layout_file_title.*) follows the layout. What a layout is and whether it changed
// is the document's (dialog/layout_document.h); this is the adapter around it. The other keys are
// gui/shortcuts.*, work kept across a stop signal gui/unsaved_work_recovery.*.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>

#include "gui/layout_file_boxes.h"
#include "gui/layout_file_drop.h"
#include "gui/layout_file_title.h"
#include "window_seam/window.h"

class QSettings;
class QWidget;

namespace tavik {

class LayoutDocument;
class QtWindow;

class LayoutFileActions final : public QObject, public WindowEvents {
 public:
  // `settings` keeps the folder used last; may be null: nothing is then remembered.
  LayoutFileActions(QtWindow& window, LayoutDocument& document, QSettings* settings);
  LayoutFileActions(const LayoutFileActions&) = delete;
  LayoutFileActions& operator=(const LayoutFileActions&) = delete;

  // The window's events go through here to `target` (the dialog); after each the title follows
  // the layout, and the cancel command first asks whether to save a changed file.
  void SetTarget(WindowEvents* target) { target_ = target; }
  void OnNotify(ControlId control, Notification code) override;
  void OnTimerTick(int timer) override;
  void OnOkCommand() override;
  void OnCancelCommand() override;

  // The commands. Each tells the user why when it fails.
  bool OpenFile(const QString& path);
  void OpenChosen();  // Ctrl+O: asks for a file first
  bool Save();        // Ctrl+S: to the open file, or as Save As when there is none
  bool SaveAs();      // Ctrl+Shift+S
  bool SaveTo(const QString& path);

  // The title follows the layout, and so does what else shows it (afterEachEvent). Runs after
  // every event passed on and every file opened or saved.
  void Refresh();
  std::function<void()> afterEachEvent;
  const LayoutFileTitle& Title() const { return title_; }
  QString LastFolder() const;

  // Replaceable, so that tests answer instead of a user. A chooser returns an empty path when
  // the user cancels.
  std::function<QString(QWidget& parent, const QString& folder)> chooseFileToOpen;
  std::function<QString(QWidget& parent, const QString& suggested)> chooseFileToSave;
  using Answer = SaveAnswer;
  std::function<Answer(QWidget& parent, const QString& fileName)> askToSave;

 private:
  void AddAction(const QString& text, QKeySequence keys, std::function<void()> run);
  // Whether the layout shown may go: it stands where it last stood (the start, a file opened or
  // saved, the panel written or read), or the user saved it or gave it up.
  bool MayLeaveFile();
  void RememberFolder(const QString& path);

  QtWindow& window_;
  LayoutDocument& document_;
  WindowEvents* target_ = nullptr;
  QSettings* settings_;
  LayoutFileTitle title_;
  LayoutFileDrop drop_;
};

}  // namespace tavik
