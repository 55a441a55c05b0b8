// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a refused layout file, written once: the window's Russian beside the tool's
// English.
#pragma once

#include <cstddef>
#include <string>

#include "text/words.h"

namespace tavik {

// A size in words: "1 MiB", "512 bytes"; in Russian "1 МиБ", "512 байт".
std::string DescribeSize(std::size_t bytes, Language language);

}  // namespace tavik
