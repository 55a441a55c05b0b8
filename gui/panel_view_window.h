// SPDX-License-Identifier: GPL-3.0-or-later
// "Вид панели": a window of its own beside the dialog, opened and closed with Ctrl+P or from the
// dialog's context menu, that shows what the layout in the dialog puts on the panel, every
// screen in force, the one the panel would show now marked and moving on at every indication
// time. It follows every edit and every read at once; a click on a screen shows it in the
// dialog. Like the exchange log it never takes the focus by itself, and the settings keep
// whether it was open and where. The sheet of the layout is saved or printed from it.
#pragma once

#include <QTimer>
#include <functional>
#include <optional>

#include "gui/message_box.h"
#include "gui/panel_face_widget.h"
#include "gui/panel_sheet.h"
#include "gui/side_window.h"
#include "layout/panel_layout.h"

class QAction;
class QPrinter;
class QSettings;

namespace tavik {

class PanelViewWindow final : public SideWindow {
 public:
  // A child window of `dialog`, which it closes with. `shownLayout` is what the dialog shows,
  // `showScreen` does what a click on "Экран N" does (N from 0). `settings` may be null.
  PanelViewWindow(QWidget& dialog, std::function<PanelLayout()> shownLayout,
                  std::function<void(int screen)> showScreen, QSettings* settings);
  PanelViewWindow(const PanelViewWindow&) = delete;
  PanelViewWindow& operator=(const PanelViewWindow&) = delete;

  // After every event of the dialog: redraws when the layout shown has changed, and starts the
  // cycle again from screen 1, as the panel does on a new layout.
  void Follow();

  // "Сохранить изображение…", "Сохранить PDF…", "Печать…": each asks first.
  void SaveImageChosen();
  void SavePdfChosen();
  void PrintChosen();
  bool SaveImageTo(const QString& path);
  bool SavePdfTo(const QString& path);
  SheetContent Sheet() const;

  PanelFaceWidget& Face() const { return *face_; }
  // Moves the marked screen on at every indication time.
  QTimer& ScreenTimer() { return screenTimer_; }

  // The name of the file the layout came from or went to; empty for none.
  std::function<QString()> fileName;
  // Replaceable, so that tests answer in the user's place. Empty: the user cancelled.
  std::function<QString(QWidget& parent, const QString& title, const QString& suggested,
                        const QString& filter, const QString& suffix)>
      chooseFileToSave;
  std::function<bool(QPrinter& printer, QWidget& parent)> choosePrinter;
  BoxPresenter presentBox;

 private:
  void PlaceBesideDialog() override;
  void Opened() override { Follow(); }
  void NextScreen();
  void Redraw();
  QString Suggested(const QString& suffix) const;
  void RememberFolder(const QString& path);
  void TellNotSaved(const QString& path, const QString& reason);

  std::function<PanelLayout()> shownLayout_;
  PanelFaceWidget* face_;
  QTimer screenTimer_;
  std::optional<PanelLayout> drawn_;
  int marked_ = 0;
};

}  // namespace tavik
