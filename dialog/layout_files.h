// SPDX-License-Identifier: GPL-3.0-or-later
// The layout file the window works on: opening one into the dialog, the text to save, and
// whether the layout has changed since the file was opened or saved. Reading and writing the
// file itself, the file dialogs and the title are the window's, through LayoutDocument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialog/layout_document.h"
#include "dialog/tavik_dlg.h"
#include "window_seam/window.h"

namespace tavik {

class LayoutFiles final : public LayoutDocument {
 public:
  LayoutFiles(CTavikDlg& dialog, Window& window) : dialog_(dialog), window_(window) {}

  // Takes the text of the file at `path` into the dialog as a whole, or shows why it cannot
  // and changes nothing. True when it was taken.
  bool Open(std::string_view text, const std::string& path) override;
  // A file that could not be read: tells the user why.
  void CannotOpen(const std::string& path, const std::string& reason) override;

  // The file text of the layout as a write would send it; nullopt when a time, count or line is
  // refused (the user has been told).
  std::optional<std::string> SaveText() override;
  // The text SaveText gave now stands in `path`.
  void Saved(const std::string& path, std::string text) override;
  void CannotSave(const std::string& path, const std::string& reason) override;

  // The file the layout came from or went to last; empty when there is none.
  std::string Path() const override { return path_; }
  // Whether the layout as shown would make another file than the one at Path(); false when
  // there is no file.
  bool IsModified() const override;

  // The layout as shown now stands somewhere: at the start, in the panel once written or read.
  // A file opened or saved counts as such a place too (Open and Saved note it themselves).
  void NoteKept();
  // The layout as file text when it differs from where it last stood; nullopt otherwise.
  std::optional<std::string> UnsavedText() const override;
  // Takes kept work into the dialog as a layout of no file, standing nowhere yet.
  bool OpenUnsaved(std::string_view text) override;

 private:
  CTavikDlg& dialog_;
  Window& window_;
  std::string path_;
  std::string fileText_;  // the layout of the file, as FormatLayoutFile writes it
  std::string keptText_;  // the layout where it last stood, as FormatLayoutFile writes it
};

// The name of a file without its folders, for the title and the boxes.
std::string FileNameOf(const std::string& path);

}  // namespace tavik
