// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/save_file_dialog.h"

#include <QFileDialog>

namespace tavik {

// Runs Qt's save dialog modally and returns the first selected path, or an empty string when the
// dialog is cancelled or nothing is selected. It writes no file itself.
QString ChooseFileToSave(QWidget& parent, const QString& title, const QString& suggested,
                         const QString& filter, const QString& suffix) {
  QFileDialog dialog(&parent, title, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace tavik
