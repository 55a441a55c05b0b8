// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/window_words.h"

namespace tavik {

// Puts the two modal questions about unsaved work and turns the button pressed into a plain value;
// saving, discarding or recovering is left to the caller. Each function builds a QMessageBox on
// the stack, swaps the standard buttons' texts for the program's own words, and blocks in exec()
// until the user answers. Nothing is kept between calls.
SaveAnswer AskToSaveLayout(QWidget& parent, const QString& fileName) {
  const QString text = fileName.isEmpty()
                           ? QString::fromUtf8(words::boxes::kAskToSaveComposed)
                           : QString::fromUtf8(words::boxes::kAskToSaveFile).arg(fileName);
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &parent);
  box.button(QMessageBox::Save)->setText(QString::fromUtf8(words::boxes::kSave));
  box.button(QMessageBox::Discard)->setText(QString::fromUtf8(words::boxes::kDontSave));
  box.button(QMessageBox::Cancel)->setText(QString::fromUtf8(words::boxes::kCancel));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveAnswer::kSave;
    case QMessageBox::Discard:
      return SaveAnswer::kDiscard;
    // Escape and the box's close button count as Cancel in QMessageBox, so a dismissed question
    // never reads as leave to discard.
    default:
      return SaveAnswer::kCancel;
  }
}

bool AskToRecoverLayout(QWidget& parent) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  QString::fromUtf8(words::boxes::kAskToRecover),
                  QMessageBox::Yes | QMessageBox::No, &parent);
  box.button(QMessageBox::Yes)->setText(QString::fromUtf8(words::boxes::kRecover));
  box.button(QMessageBox::No)->setText(QString::fromUtf8(words::boxes::kDontRecover));
  box.setDefaultButton(QMessageBox::Yes);
  // Closing the box without choosing counts as No.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace tavik
