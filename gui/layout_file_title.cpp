// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_title.h"

#include <QDialog>
#include <QFileInfo>

#include "dialog/layout_document.h"
#include "text/bidi_controls.h"

namespace tavik {

LayoutFileTitle::LayoutFileTitle(QDialog& dialog, const LayoutDocument& document)
    : dialog_(dialog), document_(document), caption_(dialog.windowTitle()) {}

QString LayoutFileTitle::FileName() const {
  const QString path = QString::fromStdString(document_.Path());
  return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

void LayoutFileTitle::Refresh() {
  const QString path = QString::fromStdString(document_.Path());
  // The name's bidirectional controls written out, so that it cannot reorder what follows it.
  const QString name =
      QString::fromStdString(BidiControlsWrittenOut(QFileInfo(path).fileName().toStdString()));
  // Qt shows "[*]" as the unsaved mark while the window is modified, and nothing otherwise.
  const QString title = path.isEmpty() ? caption_ : name + QStringLiteral("[*] — ") + caption_;
  if (dialog_.windowTitle() != title)
    dialog_.setWindowTitle(title);
  dialog_.setWindowModified(document_.IsModified());
}

}  // namespace tavik
