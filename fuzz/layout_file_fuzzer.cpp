// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a layout file: a clean LayoutFileError, or a layout that comes back the same
// through its own file text. Text over the size limit, NUL bytes and nesting deeper than a layout
// are refused before they can cost anything; the limit is lowered here so that inputs reach it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "files/layout_file.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kFuzzLimit = 8 << 10;  // the fuzzer's inputs may run to twice this

bool Mentions(const tavik::LayoutFileError& error, std::string_view words) {
  return error.problem().find(words) != std::string::npos;
}

std::string Repeated(std::string_view unit, std::size_t times) {
  std::string all;
  all.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    all += unit;
  return all;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Besides libFuzzer's own mutations, now and then wrap part of the input in many brackets, so
// that deep nesting is reached and not only stumbled on one bracket at a time.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  constexpr std::size_t kMostDepth = 4096;
  std::minstd_rand random(seed);
  const bool objects = random() % 2 == 0;
  const std::string_view open = objects ? R"({"a":)" : "[";
  const std::string_view close = objects ? "}" : "]";
  const std::size_t most = size < maxSize ? (maxSize - size) / (open.size() + close.size()) : 0;
  if (random() % 8 != 0 || most == 0)
    return LLVMFuzzerMutate(data, size, maxSize);
  const std::size_t depth = 1 + random() % std::min(most, kMostDepth);
  const std::size_t from = random() % (size + 1);
  const std::size_t to = from + random() % (size - from + 1);
  // The brackets are cut from runs made once: appending them one by one took longer than the
  // run the input was for.
  static const std::string objectOpens = Repeated(R"({"a":)", kMostDepth),
                           arrayOpens = Repeated("[", kMostDepth),
                           objectCloses = Repeated("}", kMostDepth),
                           arrayCloses = Repeated("]", kMostDepth);
  const std::string_view opens = objects ? objectOpens : arrayOpens;
  const std::string_view closes = objects ? objectCloses : arrayCloses;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string wrapped;
  wrapped.reserve(size + depth * (open.size() + close.size()));
  wrapped += text.substr(0, from);
  wrapped += opens.substr(0, depth * open.size());
  wrapped += text.substr(from, to - from);
  wrapped += closes.substr(0, depth * close.size());
  wrapped += text.substr(to);
  std::memcpy(data, wrapped.data(), wrapped.size());
  return wrapped.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tavik::PanelLayout layout;
  try {
    layout = tavik::ParseLayoutFile(text, "fuzz.json", kFuzzLimit);
  } catch (const tavik::LayoutFileError& error) {
    // Any other exception escapes, and the fuzzer reports it.
    FUZZ_REQUIRE(size <= kFuzzLimit || Mentions(error, "larger than"));
    const std::string what = error.what();
    FUZZ_REQUIRE(what.size() < 300);  // an excerpt, never the offending value whole
    return 0;
  }
  FUZZ_REQUIRE(size <= kFuzzLimit && text.find('\0') == std::string_view::npos);
  const tavik::PanelLayout again = tavik::ParseLayoutFile(tavik::FormatLayoutFile(layout), "again");
  FUZZ_REQUIRE(again.converter == layout.converter && again.time == layout.time);
  FUZZ_REQUIRE(again.screens == layout.screens && again.lines == layout.lines);
  FUZZ_REQUIRE(again.codes == layout.codes);
  return 0;
}
