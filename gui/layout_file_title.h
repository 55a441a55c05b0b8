// SPDX-License-Identifier: GPL-3.0-or-later
// The window's title for the layout it shows: the file's name, with a mark while it is unsaved,
// before the template's caption ("pellan.json* — Maruna 4"); the caption alone for a layout that
// stands in no file.
#pragma once

#include <QString>

class QDialog;

namespace tavik {

class LayoutDocument;

class LayoutFileTitle final {
 public:
  // The caption is the one `dialog` has now.
  LayoutFileTitle(QDialog& dialog, const LayoutDocument& document);

  // Brings the title up to the layout's file and unsaved state.
  void Refresh();
  // The name of the layout's file, without its folder; empty when it stands in no file.
  QString FileName() const;

 private:
  QDialog& dialog_;
  const LayoutDocument& document_;
  QString caption_;
};

}  // namespace tavik
