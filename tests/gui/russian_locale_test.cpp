// SPDX-License-Identifier: GPL-3.0-or-later
// Under LANG=C.UTF-8 the window's numbers, sizes, dates and file types are Russian, as its file
// dialogs show them, and the environment and the C library's locale stay the user's. A program
// of its own: Qt reads its system locale once, at the application's start.
#include "gui/russian_locale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMimeDatabase>
#include <clocale>
#include <cstdlib>
#include <string>

#include "gui/qt_translations.h"

namespace tavik {
namespace {

bool HasCyrillic(const QString& text) {
  for (const QChar c : text) {
    if (c.script() == QChar::Script_Cyrillic)
      return true;
  }
  return false;
}

TEST(RussianSystemLocale, QtTakesRussianAndTheUsersLocaleStays) {
  ::setenv("LANG", "C.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  RussianSystemLocale russian;
  int argc = 1;
  char name[] = "russian_locale_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  russian.Settle();
  (void)InstallQtTranslations(app);

  const QLocale system = QLocale::system();
  EXPECT_EQ(system.language(), QLocale::Russian);
  EXPECT_TRUE(HasCyrillic(system.toString(QDate(2026, 12, 17), QLocale::LongFormat)))
      << system.toString(QDate(2026, 12, 17), QLocale::LongFormat).toStdString();
  EXPECT_TRUE(HasCyrillic(system.formattedDataSize(378)))
      << system.formattedDataSize(378).toStdString();
  const QString json =
      QMimeDatabase().mimeTypeForName(QStringLiteral("application/json")).comment();
  EXPECT_TRUE(HasCyrillic(json)) << json.toStdString();

  EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
  EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
  EXPECT_EQ(std::getenv("LANGUAGE"), nullptr);
  EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C.UTF-8") << "the C library's is the user's";
}

}  // namespace
}  // namespace tavik
