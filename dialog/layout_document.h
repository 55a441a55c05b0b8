// SPDX-License-Identifier: GPL-3.0-or-later
// The layout file as the dialog keeps it, as the window's file commands see it: what a file's
// text makes of the layout, the text to save, and whether the layout holds unsaved work. Reading
// and writing the file, the file dialogs and the title are the window's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavik {

class LayoutDocument {
 public:
  // Takes a file's text as a whole, or tells the user why not and changes nothing.
  virtual bool Open(std::string_view text, const std::string& path) = 0;
  virtual void CannotOpen(const std::string& path, const std::string& reason) = 0;
  // The file text to save; nullopt when the layout is refused (the user has been told).
  virtual std::optional<std::string> SaveText() = 0;
  virtual void Saved(const std::string& path, std::string text) = 0;
  virtual void CannotSave(const std::string& path, const std::string& reason) = 0;
  virtual std::string Path() const = 0;  // empty: no file
  virtual bool IsModified() const = 0;
  // The layout as file text when it holds work not saved anywhere (changed since its file was
  // opened or saved, or since the start when there is no file); nullopt otherwise. Tells nobody.
  virtual std::optional<std::string> UnsavedText() const = 0;
  // Takes kept work back as a layout of no file, or tells the user why not.
  virtual bool OpenUnsaved(std::string_view text) = 0;

 protected:
  ~LayoutDocument() = default;
};

}  // namespace tavik
