// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the window are Russian, as the window's are, whatever the locale.
#include "gui/qt_translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

namespace tavik {
namespace {

// A text a user reads, less its mnemonic and its key sequence, with a Latin letter in it.
bool HasLatinWord(QString text) {
  // A menu text can hold the key sequence after a tab, so only the part before the first tab is
  // kept. "&Отменить\tCtrl+Z" becomes "Отменить", and the Latin letters of "Ctrl" do not count.
  text = text.section(u'\t', 0, 0).remove(u'&');
  return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

class QtTranslations : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, and needs the QApplication to exist already.
  // The widgets are built after it, so they take their texts from the installed translations.
  static void SetUpTestSuite() { ASSERT_TRUE(InstallQtTranslations(*qApp)); }
};

TEST_F(QtTranslations, TheEditMenuIsRussian) {
  QLineEdit edit(QStringLiteral("15"));
  // The caller owns this menu. Being declared after the edit, it is destroyed first.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  // With no actions the loop below would check nothing and still pass.
  ASSERT_FALSE(menu->actions().isEmpty());
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      EXPECT_FALSE(HasLatinWord(action->text())) << action->text().toStdString();
    }
  }
}

TEST_F(QtTranslations, TheFileDialogAndTheBoxButtonsAreRussian) {
  QFileDialog dialog(nullptr, QStringLiteral("Открыть макет"));
  // A native dialog would offer no Qt labels or buttons to search.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  int labels = 0;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text().isEmpty())
      continue;
    // Counted so that a dialog without any labelled text fails instead of passing unchecked.
    ++labels;
    EXPECT_FALSE(HasLatinWord(label->text())) << label->text().toStdString();
  }
  EXPECT_GT(labels, 0);
  for (const QPushButton* button : dialog.findChildren<QPushButton*>())
    EXPECT_FALSE(HasLatinWord(button->text())) << button->text().toStdString();

  QMessageBox box(QMessageBox::Question, QStringLiteral("tavik"), QStringLiteral("?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel |
                      QMessageBox::Yes | QMessageBox::No);
  for (const QAbstractButton* button : box.buttons())
    EXPECT_FALSE(HasLatinWord(button->text())) << button->text().toStdString();
}

}  // namespace
}  // namespace tavik
