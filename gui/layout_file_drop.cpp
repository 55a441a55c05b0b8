// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_drop.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tavik {

namespace {

// The one local .json file a drag carries, or an empty string.
QString DroppedLayout(const QMimeData* mime) {
  // Several files at once are refused as a whole, not cut down to the first.
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1)
    return {};
  const QUrl url = mime->urls().constFirst();
  if (!url.isLocalFile())
    return {};
  const QString path = url.toLocalFile();
  // Only the name's ending counts: "A.JSON" passes, "a.json.bak" does not. Whether the file holds
  // a layout is for open_ to find out.
  return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? path : QString();
}

}  // namespace

LayoutFileDrop::LayoutFileDrop(QDialog& dialog, std::function<void(const QString& path)> open)
    : dialog_(dialog), open_(std::move(open)) {
  dialog_.setAcceptDrops(true);
  dialog_.installEventFilter(this);
  // Qt sends a drag to the child under the pointer if that child takes drops, so the dialog's own
  // filter would miss it. Only children that exist now are covered: construct this after them.
  for (QWidget* child : dialog_.findChildren<QWidget*>())
    child->installEventFilter(this);
}

LayoutFileDrop::~LayoutFileDrop() {
  dialog_.removeEventFilter(this);
  for (QWidget* child : dialog_.findChildren<QWidget*>())
    child->removeEventFilter(this);
}

bool LayoutFileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedLayout(drag->mimeData()).isEmpty())
        return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedLayout(drop->mimeData());
      // False lets the event go on, so dragging text into a field still works.
      if (path.isEmpty())
        return false;
      drop->acceptProposedAction();
      open_(path);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tavik
