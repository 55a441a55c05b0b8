// SPDX-License-Identifier: GPL-3.0-or-later
// Where `read` puts the layout: a file replaced whole or not at all, or standard output checked
// to have taken it. A failed write (full disk, quota, a closed output) is reported and never
// leaves a cut-off file where a good one was.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tavik::cli {

// A new file, or an existing regular file, replaced by rename: the text goes to a temporary file
// beside it, which is renamed over it only once everything is written and on the disk.
class OutputFile {
 public:
  // Checks the target and makes the temporary file, before the panel is asked anything; nullopt
  // after writing why to `err` (anything but a regular file or a new path is refused).
  static std::optional<OutputFile> Prepare(const std::string& path, std::ostream& err);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless it was committed

  // Writes `text` and puts it in place; false after writing why to `err`, the target untouched.
  bool Commit(const std::string& text, std::ostream& err);

 private:
  OutputFile(std::string path, std::string target, std::string temporary, int fd);

  std::string path_;       // as the user named it, for messages
  std::string target_;     // what is replaced: the file a symbolic link points to
  std::string temporary_;  // beside the target
  int fd_ = -1;
};

// Flushes `out` and tells whether everything written to it arrived; `err` is told otherwise.
bool FlushChecked(std::ostream& out, const std::string& name, std::ostream& err);

}  // namespace tavik::cli
