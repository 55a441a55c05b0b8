// SPDX-License-Identifier: GPL-3.0-or-later
// The window speaks Russian throughout, whatever the user's locale: Qt's own file dialogs,
// standard buttons and context menus too, from the translations Qt ships.
#pragma once

class QCoreApplication;

namespace tavik {

// Loads Qt's Russian translations into the application; false when they are not installed
// (Debian's qt6-translations-l10n), and Qt's own texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace tavik
