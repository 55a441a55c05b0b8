// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the window writes is saved as a layout file is: its whole content made first, then
// written to a new file beside it, checked on the disk, and renamed over it with the old file's
// owner, group and mode. A failure leaves the old file whole and says why.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace tavik {

// nullopt once `content` stands at `path`; otherwise why not, in the window's words (UTF-8).
std::optional<std::string> SaveReplacing(const QString& path, const QByteArray& content);

}  // namespace tavik
