// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog every file the window writes goes through: Qt's own, in Russian, with the
// suggested name selected and the file type's suffix added when the user types none.
#pragma once

#include <QString>

class QWidget;

namespace tavik {

// The path the user chose; empty when they cancelled.
QString ChooseFileToSave(QWidget& parent, const QString& title, const QString& suggested,
                         const QString& filter, const QString& suffix);

}  // namespace tavik
