// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/port_choice.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QInputDialog>
#include <QSettings>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"
#include "gui/settings_file.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

// Remembers the port used last and the ports the user added, and puts the entries for adding and
// removing them on the dialog's context menu. added_ holds the user's paths while list_ passes
// them to the program's port list; ChooseOther and RemoveChosen change both, then KeepAdded writes
// the settings. Row 0 of the port list stands for no port, so the code takes a row above 0 as a
// choice. Without settings everything still works, but nothing is kept for a later run.
const QString kLastPortKey = QStringLiteral("ports/last");
const QString kAddedPortsKey = QStringLiteral("ports/added");

QString DefaultAskForPath(QWidget& parent) {
  QInputDialog dialog(&parent);
  dialog.setWindowTitle(QString::fromUtf8(words::port_choice::kTitle));
  dialog.setLabelText(QString::fromUtf8(words::port_choice::kPrompt));
  dialog.setTextValue(QStringLiteral("/dev/"));
  dialog.setOkButtonText(QString::fromUtf8(words::boxes::kOk));  // as the boxes' button
  dialog.setCancelButtonText(QString::fromUtf8(words::boxes::kCancel));
  // Trimming makes an entry of spaces alone count as cancelled, because callers test for an empty
  // path.
  return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

// Calls `opening` before the context menu of `owner` opens, by mouse or key.
class WhenMenuOpens final : public QObject {
 public:
  // The owner is the filter's parent and deletes it, so the constructor's bare `new` needs no
  // pointer kept.
  WhenMenuOpens(QWidget& owner, std::function<void()> opening)
      : QObject(&owner), opening_(std::move(opening)) {
    owner.installEventFilter(this);
  }

 protected:
  // A filter runs before the owner handles the event, so `opening_` can still change the entries
  // about to be shown. The event is then passed on, or no menu would open.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ContextMenu)
      opening_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> opening_;
};

}  // namespace

PortChoice::PortChoice(CTavikDlg& dialog, QtWindow& window, QSettings* settings, AddedPorts list)
    : askForPath(DefaultAskForPath),
      dialog_(dialog),
      window_(window),
      settings_(settings),
      list_(std::move(list)),
      removeEntry_(new QAction(QString::fromUtf8(words::menu::kRemovePort), &window.Dialog())) {
  if (settings_)
    added_ = settings_->value(kAddedPortsKey).toStringList();
  for (const QString& path : added_)
    list_.add(path.toStdString());
  QWidget& menuOwner = window_.Dialog();
  auto* separator = new QAction(&menuOwner);
  separator->setSeparator(true);
  menuOwner.addAction(separator);
  auto* other = new QAction(QString::fromUtf8(words::menu::kOtherPort), &menuOwner);
  // The connection ends with the dialog widget, but the lambda uses this object, which must
  // therefore live as long as the menu can be used.
  QObject::connect(other, &QAction::triggered, &menuOwner, [this] { ChooseOther(); });
  menuOwner.addAction(other);
  QObject::connect(removeEntry_, &QAction::triggered, &menuOwner, [this] { RemoveChosen(); });
  menuOwner.addAction(removeEntry_);
  menuOwner.setContextMenuPolicy(Qt::ActionsContextMenu);
  // Whether the chosen port can be removed is known when the menu opens.
  new WhenMenuOpens(menuOwner, [this] { removeEntry_->setEnabled(!ChosenAdded().isEmpty()); });
}

void PortChoice::ChooseRemembered() {
  if (settings_)
    dialog_.ChoosePort(PortName(settings_->value(kLastPortKey).toString().toStdString()));
}

void PortChoice::RememberChosen() {
  const int chosen = window_.GetCurSel(res::kPortList);
  // With no port chosen the stored one stays, so a run without a port does not forget the last.
  if (!settings_ || chosen <= 0)
    return;
  settings_->setValue(kLastPortKey,
                      QString::fromStdString(window_.GetPortName(res::kPortList, chosen).utf8()));
  SyncSettings(*settings_);
}

void PortChoice::ChooseOther() {
  const QString path = askForPath(window_.Dialog());
  // The dialog has to take the port first; if it refuses, neither the list nor the settings
  // change.
  if (path.isEmpty() || !dialog_.ChooseOtherPort(PortName(path.toStdString())))
    return;
  list_.add(path.toStdString());
  // Choosing a path added before must not store it twice.
  if (!added_.contains(path))
    added_.append(path);
  if (settings_)
    settings_->setValue(kLastPortKey, path);
  KeepAdded();
}

void PortChoice::RemoveChosen() {
  const QString path = ChosenAdded();
  if (path.isEmpty())
    return;
  added_.removeAll(path);
  list_.remove(path.toStdString());
  // A removed port must not be looked for at the next start; another remembered port is left
  // alone.
  if (settings_ && settings_->value(kLastPortKey).toString() == path)
    settings_->remove(kLastPortKey);
  KeepAdded();
  // As the user choosing no port: a display test on it stops, and the list is made afresh.
  window_.SetCurSel(res::kPortList, 0);
  dialog_.OnSelchangePort();
  dialog_.OnDropdownPort();
}

QString PortChoice::ChosenAdded() const {
  const int chosen = window_.GetCurSel(res::kPortList);
  if (chosen <= 0)
    return {};
  const QString path = QString::fromStdString(window_.GetPortName(res::kPortList, chosen).utf8());
  return added_.contains(path) ? path : QString();
}

void PortChoice::KeepAdded() {
  if (!settings_)
    return;
  // An empty list removes the key instead of storing an empty value. The sync below also writes
  // out the last port that the callers have just changed.
  if (added_.isEmpty())
    settings_->remove(kAddedPortsKey);
  else
    settings_->setValue(kAddedPortsKey, added_);
  SyncSettings(*settings_);
}

}  // namespace tavik
