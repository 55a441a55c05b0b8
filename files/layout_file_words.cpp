// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_file_words.h"

#include "text/byte_count.h"
#include "text/russian_count.h"

namespace tavik {

namespace {

constexpr Words kMebibytes = {"%1 МиБ", "%1 MiB"};
constexpr Words kKibibytes = {"%1 КиБ", "%1 KiB"};

}  // namespace

std::string DescribeSize(std::size_t bytes, Language language) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
    return FillIn(In(kMebibytes, language), {std::to_string(bytes >> 20)});
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
    return FillIn(In(kKibibytes, language), {std::to_string(bytes >> 10)});
  if (language == Language::kRussian)
    return CountRu(bytes, "байт", "байта", "байт");
  return ByteCount(bytes);
}

}  // namespace tavik
