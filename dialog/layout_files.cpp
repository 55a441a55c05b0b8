// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/layout_files.h"

#include "dialog/dialog_words.h"
#include "files/layout_file.h"
#include "files/layout_load.h"
#include "text/cp1251.h"

namespace tavik {

// Links the dialog's layout to file text, both ways. State is compared as text: a layout run
// through FormatLayoutFile is kept once for the file and once for where the work last stood, and
// the layout now shown is formatted and compared with each. Opening and saving refresh both
// snapshots.
std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool LayoutFiles::Open(std::string_view text, const std::string& path) {
  PanelLayout layout;
  try {
    layout = LoadLayoutText(text, FileNameOf(path));
  } catch (const LayoutFileError& error) {
    CannotOpen(path, error.Reason());
    return false;
  }
  // Only a layout that loaded gets here, so a refused file leaves the dialog, the path and the
  // snapshots as they were.
  dialog_.ApplyLayout(layout);
  path_ = path;
  // Formatted afresh, not copied from `text`, so that different spacing in the file does not count
  // as a change.
  fileText_ = FormatLayoutFile(layout);
  NoteKept();
  return true;
}

void LayoutFiles::CannotOpen(const std::string& path, const std::string& reason) {
  window_.MessageBox(FillInUnicode(words::kFileNotOpened, {SystemText(path), SystemText(reason)}),
                     Text(words::kErrorCaption), BoxIcon::kWarning);
}

std::optional<std::string> LayoutFiles::SaveText() {
  const auto layout = dialog_.ComposedLayout();
  if (!layout)
    return std::nullopt;
  return FormatLayoutFile(*layout);
}

void LayoutFiles::Saved(const std::string& path, std::string text) {
  path_ = path;
  fileText_ = std::move(text);
  NoteKept();
}

void LayoutFiles::CannotSave(const std::string& path, const std::string& reason) {
  window_.MessageBox(FillInUnicode(words::kFileNotSaved, {SystemText(path), SystemText(reason)}),
                     Text(words::kErrorCaption), BoxIcon::kWarning);
}

void LayoutFiles::NoteKept() {
  keptText_ = FormatLayoutFile(dialog_.ShownLayout());
}

std::optional<std::string> LayoutFiles::UnsavedText() const {
  std::string shown = FormatLayoutFile(dialog_.ShownLayout());
  if (shown == keptText_)
    return std::nullopt;
  return shown;
}

bool LayoutFiles::OpenUnsaved(std::string_view text) {
  // Open ends in NoteKept, which would mark the recovered work as kept; the old snapshot is put
  // back so that UnsavedText still compares with it.
  const std::string kept = keptText_;
  if (!Open(text, "recovery.json"))
    return false;
  path_.clear();  // no file of the user's holds it
  fileText_.clear();
  keptText_ = kept;  // where the work last stood is where it stood before
  return true;
}

// With no path this is false even after edits; UnsavedText covers such work.
bool LayoutFiles::IsModified() const {
  return !path_.empty() && FormatLayoutFile(dialog_.ShownLayout()) != fileText_;
}

}  // namespace tavik
