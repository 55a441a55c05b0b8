// SPDX-License-Identifier: GPL-3.0-or-later
// A small file system of the test's own, a tmpfs mounted on a fresh folder, that a test fills to
// the last byte to see what a full disk does to a save. Mounting needs root (as CI runs); where it
// is refused, ok() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tavik::testing {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes) {
    std::string pattern = "/tmp/tavik_small_fs_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      return;
    folder_ = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ =
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_)
      ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!folder_.empty())
      std::filesystem::remove_all(folder_, ignored);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool ok() const { return mounted_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Takes every byte left with a file of its own; false when the disk did not fill.
  bool Fill() {
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string chunk(4096, 'f');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    // The last bytes a page could not take.
    while (::write(fd, chunk.data(), 1) > 0) {
    }
    ::close(fd);
    return full;
  }
  // Gives the room back.
  void Empty() { std::filesystem::remove(folder_ / "filler"); }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace tavik::testing
