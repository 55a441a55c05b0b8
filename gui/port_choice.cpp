// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/port_choice.h"

#include <QAction>
#include <QDialog>
#include <QInputDialog>
#include <QSettings>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"
#include "gui/settings_file.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

const QString kLastPortKey = QStringLiteral("ports/last");
const QString kAddedPortsKey = QStringLiteral("ports/added");

QString DefaultAskForPath(QWidget& parent) {
  QInputDialog dialog(&parent);
  dialog.setWindowTitle(QString::fromUtf8(words::port_choice::kTitle));
  dialog.setLabelText(QString::fromUtf8(words::port_choice::kPrompt));
  dialog.setTextValue(QStringLiteral("/dev/"));
  dialog.setOkButtonText(QString::fromUtf8(words::boxes::kOk));  // as the boxes' button
  dialog.setCancelButtonText(QString::fromUtf8(words::boxes::kCancel));
  return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

}  // namespace

PortChoice::PortChoice(CTavikDlg& dialog, QtWindow& window, QSettings* settings,
                       std::function<void(const std::string&)> addPort)
    : askForPath(DefaultAskForPath),
      dialog_(dialog),
      window_(window),
      settings_(settings),
      addPort_(std::move(addPort)) {
  if (settings_) {
    for (const QString& path : settings_->value(kAddedPortsKey).toStringList())
      addPort_(path.toStdString());
  }
  auto* separator = new QAction(&window_.Dialog());
  separator->setSeparator(true);
  window_.Dialog().addAction(separator);
  auto* other = new QAction(QString::fromUtf8(words::menu::kOtherPort), &window_.Dialog());
  QObject::connect(other, &QAction::triggered, &window_.Dialog(), [this] { ChooseOther(); });
  window_.Dialog().addAction(other);
  window_.Dialog().setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PortChoice::ChooseRemembered() {
  if (settings_)
    dialog_.ChoosePort(PortName(settings_->value(kLastPortKey).toString().toStdString()));
}

void PortChoice::RememberChosen() {
  const int chosen = window_.GetCurSel(res::kPortList);
  if (!settings_ || chosen <= 0)
    return;
  settings_->setValue(kLastPortKey,
                      QString::fromStdString(window_.GetPortName(res::kPortList, chosen).utf8()));
  SyncSettings(*settings_);
}

void PortChoice::ChooseOther() {
  const QString path = askForPath(window_.Dialog());
  if (path.isEmpty() || !dialog_.ChooseOtherPort(PortName(path.toStdString())))
    return;
  addPort_(path.toStdString());
  if (settings_) {
    QStringList added = settings_->value(kAddedPortsKey).toStringList();
    if (!added.contains(path))
      added.append(path);
    settings_->setValue(kAddedPortsKey, added);
    settings_->setValue(kLastPortKey, path);
    SyncSettings(*settings_);
  }
}

}  // namespace tavik
