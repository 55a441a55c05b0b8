// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavik {

SaveAnswer AskToSaveLayout(QWidget& parent, const QString& fileName) {
  const QString text = fileName.isEmpty()
                           ? QStringLiteral(
                                 "Макет изменён и не сохранён ни в файле, ни в панели.\n"
                                 "Сохранить его в файл?")
                           : QStringLiteral(
                                 "Макет изменён после того, как был открыт или сохранён в «%1».\n"
                                 "Сохранить изменения?")
                                 .arg(fileName);
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &parent);
  box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveAnswer::kSave;
    case QMessageBox::Discard:
      return SaveAnswer::kDiscard;
    default:
      return SaveAnswer::kCancel;
  }
}

bool AskToRecoverLayout(QWidget& parent) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  QStringLiteral("Когда программу в прошлый раз остановили, макет не был "
                                 "сохранён. Он сбережён.\nВосстановить его?"),
                  QMessageBox::Yes | QMessageBox::No, &parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Не восстанавливать"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace tavik
