// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_view_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/qt_text.h"
#include "gui/save_file_dialog.h"
#include "gui/settings_file.h"
#include "gui/window_words.h"
#include "layout/screen_cycle.h"

namespace tavik {

namespace {

// Keeps a side window on the layout the dialog shows and turns the same layout into a sheet on
// file or paper. Follow copies the layout into drawn_ whenever it differs; Redraw, the screen
// timer and Sheet then work from that copy, so Redraw needs a Follow before it. The three button
// handlers ask for a path or a printer through replaceable functions and hand Sheet to the drawing
// code. A failure ends in TellNotSaved, and a folder is remembered after a save that succeeded.
const QString kLastFolderKey = QStringLiteral("panelView/lastFolder");
constexpr int kFirstWidth = 760;
constexpr int kNarrowest = 320;

QString DefaultChooseToSave(QWidget& parent, const QString& title, const QString& suggested,
                            const QString& filter, const QString& suffix) {
  return ChooseFileToSave(parent, title, suggested, filter, suffix);
}

// The dialog writes the user's choices straight into `printer`, so the caller prints with the same
// object; a cancelled dialog gives false.
bool DefaultChoosePrinter(QPrinter& printer, QWidget& parent) {
  QPrintDialog dialog(&printer, &parent);
  dialog.setWindowTitle(QString::fromUtf8(words::panel_view::kPrintTitle));
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

PanelViewWindow::PanelViewWindow(QWidget& dialog, std::function<PanelLayout()> shownLayout,
                                 std::function<void(int screen)> showScreen, QSettings* settings)
    : SideWindow(dialog, settings, QString::fromUtf8(words::panel_view::kTitle),
                 QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("panelView")),
      chooseFileToSave(DefaultChooseToSave),
      choosePrinter(DefaultChoosePrinter),
      presentBox(ShowMessageBox),
      shownLayout_(std::move(shownLayout)),
      face_(new PanelFaceWidget(this)) {
  face_->onScreenClicked = std::move(showScreen);

  // Takes a member function, so the three buttons share one way of being made and connected; each
  // is a child of the window, which deletes it.
  const auto button = [this](const QString& text, void (PanelViewWindow::*run)()) {
    auto* made = new QPushButton(text, this);
    connect(made, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
    return made;
  };
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(button(QString::fromUtf8(words::panel_view::kSaveImageButton),
                            &PanelViewWindow::SaveImageChosen));
  buttons->addWidget(button(QString::fromUtf8(words::panel_view::kSavePdfButton),
                            &PanelViewWindow::SavePdfChosen));
  buttons->addWidget(
      button(QString::fromUtf8(words::panel_view::kPrintButton), &PanelViewWindow::PrintChosen));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(face_, 1);
  layout->addLayout(buttons);

  JoinDialogMenu(false);

  // Connected here but started in Follow, since the period comes from a layout and none has been
  // drawn yet.
  connect(&screenTimer_, &QTimer::timeout, this, [this] { NextScreen(); });
}

void PanelViewWindow::Follow() {
  const PanelLayout shown = shownLayout_();
  // An empty drawn_ equals no layout, so the first call goes on to draw.
  if (drawn_ == shown)
    return;
  drawn_ = shown;
  marked_ = 0;
  // Starting a running timer restarts it, so the first screen of a new layout gets its whole
  // period, not the rest of the old one.
  screenTimer_.start(static_cast<int>(ScreenPeriodMs(shown)));
  Redraw();
}

void PanelViewWindow::NextScreen() {
  if (!drawn_)
    return;
  const int screens = static_cast<int>(face_->Face().screens.size());
  // With three screens the mark goes 0, 1, 2, 0. A face with no screens keeps 0, which also avoids
  // a division by zero.
  marked_ = screens > 0 ? (marked_ + 1) % screens : 0;
  Redraw();
}

// drawn_ must hold a layout: Follow fills it just before calling, and NextScreen returns early
// without one.
void PanelViewWindow::Redraw() {
  face_->Show(FaceOf(*drawn_), marked_);
}

void PanelViewWindow::PlaceBesideDialog() {
  // Wide enough for three screens a row at the dialog's text size.
  SizeAndPlace(kFirstWidth, kNarrowest);
}

SheetContent PanelViewWindow::Sheet() const {
  // The sheet shows the layout last drawn; the dialog's own stands in when nothing was drawn. The
  // name is left empty when no fileName function was set.
  return {drawn_.value_or(shownLayout_()), fileName ? fileName() : QString()};
}

void PanelViewWindow::SaveImageChosen() {
  const QString path =
      chooseFileToSave(*this, QString::fromUtf8(words::panel_view::kSaveImageTitle),
                       Suggested(QStringLiteral("png")),
                       QString::fromUtf8(words::panel_view::kImageFilter), QStringLiteral("png"));
  // An empty path means the user cancelled. After a failed save the user has already been told,
  // and the old folder stays remembered.
  if (!path.isEmpty() && SaveImageTo(path))
    RememberFolder(path);
}

void PanelViewWindow::SavePdfChosen() {
  const QString path = chooseFileToSave(
      *this, QString::fromUtf8(words::panel_view::kSavePdfTitle), Suggested(QStringLiteral("pdf")),
      QString::fromUtf8(words::panel_view::kPdfFilter), QStringLiteral("pdf"));
  if (!path.isEmpty() && SavePdfTo(path))
    RememberFolder(path);
}

QString PanelViewWindow::Suggested(const QString& suffix) const {
  // Named after the layout's file, where the last sheet went.
  const QString folder =
      settings_ != nullptr ? settings_->value(kLastFolderKey).toString() : QString();
  const QString name = fileName ? QFileInfo(fileName()).completeBaseName() : QString();
  // A remembered folder that is gone gives way to the home folder. Just the last suffix of the
  // layout's name is replaced: "hall.north.dat" suggests "hall.north.png".
  return QDir(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath())
      .filePath((name.isEmpty() ? QString::fromUtf8(words::file_names::kUnnamedLayout) : name) +
                u'.' + suffix);
}

void PanelViewWindow::RememberFolder(const QString& path) {
  if (settings_ == nullptr)
    return;
  // The folder alone is kept, without the file's name, as Suggested tests it with isDir.
  settings_->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  SyncSettings(*settings_);
}

void PanelViewWindow::PrintChosen() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  // Cancelling the print dialog stops here with no message; the box appears when printing was
  // agreed to and PrintSheet returned false.
  if (choosePrinter(printer, *this) && !PrintSheet(printer, Sheet()))
    TellNotSaved(printer.printerName(), QString::fromUtf8(words::panel_view::kPrinterDidNotStart));
}

bool PanelViewWindow::SaveImageTo(const QString& path) {
  if (const auto reason = SaveSheetImage(path, Sheet())) {
    TellNotSaved(path, *reason);
    return false;
  }
  return true;
}

bool PanelViewWindow::SavePdfTo(const QString& path) {
  if (const auto reason = SaveSheetPdf(path, Sheet())) {
    TellNotSaved(path, *reason);
    return false;
  }
  return true;
}

// `path` is whatever could not be written to: a file's path, or the printer's name from
// PrintChosen.
void PanelViewWindow::TellNotSaved(const QString& path, const QString& reason) {
  presentBox(*this,
             Utf8ToCp1251(words::boxes::kViewNotSaved) + SystemText(path.toStdString()) + "\n\n" +
                 SystemText(reason.toStdString()),
             ToCp1251(QGuiApplication::applicationDisplayName()), BoxIcon::kWarning);
}

}  // namespace tavik
