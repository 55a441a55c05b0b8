// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "gui/qt_text.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

// Shows the program's message box through QMessageBox and holds the caller in exec() until it is
// closed; the caption is converted from CP1251, the text from UTF-8.
QMessageBox::Icon QtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop:
      return QMessageBox::Critical;
    case BoxIcon::kWarning:
    case BoxIcon::kExclamation:  // on Windows the same picture as the warning
      break;
  }
  // A value outside the enumerators would end here too, as a warning.
  return QMessageBox::Warning;
}

}  // namespace

void ShowMessageBox(QWidget& parent, const UnicodeText& text, const Text& caption, BoxIcon icon) {
  QMessageBox box(QtIcon(icon), FromCp1251(caption), QString::fromStdString(text.utf8()),
                  QMessageBox::Ok, &parent);
  box.button(QMessageBox::Ok)->setText(QString::fromUtf8(words::boxes::kOk));
  box.exec();
}

}  // namespace tavik
