// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a layout file: a clean LayoutFileError, or a layout that comes back the same
// through its own file text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "layout/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tavik::PanelLayout layout;
  try {
    layout = tavik::ParseLayoutFile(text, "fuzz.json");
  } catch (const tavik::LayoutFileError&) {
    return 0;  // any other exception escapes, and the fuzzer reports it
  }
  const tavik::PanelLayout again = tavik::ParseLayoutFile(tavik::FormatLayoutFile(layout), "again");
  FUZZ_REQUIRE(again.converter == layout.converter && again.time == layout.time);
  FUZZ_REQUIRE(again.screens == layout.screens && again.lines == layout.lines);
  FUZZ_REQUIRE(again.codes == layout.codes);
  return 0;
}
