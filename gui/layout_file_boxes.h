// SPDX-License-Identifier: GPL-3.0-or-later
// The questions the window asks about a layout's unsaved work: before a changed layout is closed,
// whether to save it; at the start, whether to take back work a stop signal kept. Captioned, as the
// framework's own boxes are, with the application title.
#pragma once

#include <QString>

class QWidget;

namespace tavik {

enum class SaveAnswer { kSave, kDiscard, kCancel };

// `fileName`: the layout's file, without its folder; empty when it stands in no file.
SaveAnswer AskToSaveLayout(QWidget& parent, const QString& fileName);
bool AskToRecoverLayout(QWidget& parent);

}  // namespace tavik
