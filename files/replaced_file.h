// SPDX-License-Identifier: GPL-3.0-or-later
// A layout file is saved by writing a new file beside it and renaming that over it, so that a
// failed save leaves the old one whole. The new file must then be the old one's in all but its
// content: the same owner and group (else root, saving a user's file, takes it from them) and the
// same permissions. It is a new file all the same: hard links to the old one keep the old text.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tavik {

// Gives the file open at `fd` the owner, group and permission bits of `replaced`: the owner as far
// as this user may give it (root may give any; another user only their own groups).
void TakeOwnerAndMode(int fd, const struct stat& replaced);

// The name of the file written beside `name` before it replaces it: hidden, tied to the name, with
// six letters for mkstemp to fill in, and within the longest name a folder entry may have.
std::string ReplacementName(const std::string& name);

}  // namespace tavik
