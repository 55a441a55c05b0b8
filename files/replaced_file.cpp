// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/replaced_file.h"

#include <limits.h>
#include <unistd.h>

namespace tavik {

void TakeOwnerAndMode(int fd, const struct stat& replaced) {
  // The owner first: a change of owner clears the set-user and set-group bits.
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    // Not ours to give: at least the group, where we belong to it.
    [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
  ::fchmod(fd, replaced.st_mode & 07777);
}

std::string ReplacementName(const std::string& name) {
  const std::string suffix = ".tavik-XXXXXX";
  std::string hidden(".");
  hidden.append(name).append(suffix);
  if (hidden.size() > NAME_MAX)
    hidden = suffix;  // a name near the limit has no room for more; the folder tells whose it is
  return hidden;
}

}  // namespace tavik
