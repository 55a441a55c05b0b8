// SPDX-License-Identifier: GPL-3.0-or-later
// What a test runs as an ordinary user, root's privileges dropped for real. That user may not
// enter the checkout (root's home, and every home on Debian 12, is its owner's alone), so what it
// must run or read is first copied into a folder of the test's own that anyone may read.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavik::testing {

class FolderForAll {
 public:
  FolderForAll() {
    std::string pattern = "/tmp/tavik_for_all_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr && ::chmod(pattern.c_str(), 0755) == 0)
      folder_ = pattern;
  }
  ~FolderForAll() {
    std::error_code ignored;
    if (!folder_.empty())
      std::filesystem::remove_all(folder_, ignored);
  }
  FolderForAll(const FolderForAll&) = delete;
  FolderForAll& operator=(const FolderForAll&) = delete;

  bool ok() const { return !folder_.empty(); }
  const std::filesystem::path& path() const { return folder_; }

  // A copy of the file under its own name, readable by all, and runnable by all if it was
  // runnable. Empty when it cannot be made.
  std::string Copy(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path copy = folder_ / fs::path(path).filename();
    std::error_code error;
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
    const bool runnable =
        (fs::status(path, error).permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(copy, runnable ? fs::perms(0755) : fs::perms(0644), error);
    return error ? std::string() : copy.string();
  }

 private:
  std::filesystem::path folder_;
};

// The command as the user `nobody` runs it. A test that is not run as root already runs as an
// ordinary user, and runs the command as it is.
inline std::vector<std::string> AsNobody(std::vector<std::string> args) {
  if (::geteuid() != 0)
    return args;
  const std::vector<std::string> setpriv{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                         "--clear-groups"};
  args.insert(args.begin(), setpriv.begin(), setpriv.end());
  return args;
}

}  // namespace tavik::testing
