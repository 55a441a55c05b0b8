// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files on the Qt window: Ctrl+O, Ctrl+S and Ctrl+Shift+S with a context menu holding the
// same, a .json file dropped onto the window, the file dialogs and the folder they remember, the
// atomic save, the title with the file's name and its unsaved mark, and the question before a
// changed file is closed. What a layout is and whether it changed is the document's
// (dialog/layout_document.h); this is the adapter around it. The other keys are gui/shortcuts.*.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/layout_document.h"
#include "window_seam/window.h"

class QAction;
class QWidget;

namespace tavik {

class QtWindow;
class SettingsFile;

class LayoutFileActions final : public QObject, public WindowEvents {
 public:
  // `settings`: where the last folder is kept, and beside which work is kept at a stop signal.
  LayoutFileActions(QtWindow& window, LayoutDocument& document, const SettingsFile& settings);
  ~LayoutFileActions() override;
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

  // At an end where nothing can be asked (a stop signal): work not saved anywhere goes to the
  // recovery file beside the settings. False when there was some and it could not be kept.
  bool KeepUnsavedWork();
  // At the start: work kept at such an end is offered back, and taken when the user agrees.
  void OfferKeptWork();

  // The window's title: the template's caption, after the file's name and its unsaved mark.
  void RefreshTitle();
  // After every event passed on, and every file opened, saved or taken back, with the title: what
  // else shows the layout follows it here.
  std::function<void()> afterEachEvent;
  // The name of the layout's file, without its folder; empty when it stands in no file.
  QString FileName() const;
  QString LastFolder() const;
  // The context menu's entries, in order.
  QList<QAction*> MenuActions() const;

  // Replaceable, so that tests answer instead of a user. A chooser returns an empty path when
  // the user cancels.
  std::function<QString(QWidget& parent, const QString& folder)> chooseFileToOpen;
  std::function<QString(QWidget& parent, const QString& suggested)> chooseFileToSave;
  enum class Answer { kSave, kDiscard, kCancel };
  std::function<Answer(QWidget& parent, const QString& fileName)> askToSave;
  std::function<bool(QWidget& parent)> askToRecover;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddAction(const QString& text, QKeySequence keys, std::function<void()> run);
  // Whether the layout shown may go: it stands where it last stood (the start, a file opened or
  // saved, the panel written or read), or the user saved it or gave it up.
  bool MayLeaveFile();
  void Refresh();
  void RememberFolder(const QString& path);

  QtWindow& window_;
  LayoutDocument& document_;
  WindowEvents* target_ = nullptr;
  const SettingsFile& settings_;
  QString caption_;
  QList<QAction*> menu_;
};

}  // namespace tavik
