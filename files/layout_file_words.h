// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a refused layout file, written once: one entry per fault, the window's Russian
// beside the tool's English, and what a fault found worded as each language words it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/words.h"

namespace tavik {

// What is wrong with a layout file, or with the layout it holds; after each, the values its
// message fills in, %1 first.
enum class LayoutFault {
  kTooLarge,              // the limit (Size)
  kNulByte,               // its offset
  kNotJson,               // the parser's own words, the line and the column where it stopped
  kNotJsonNowhere,        // the parser's own words, which name no line
  kNumberTooLarge,        // none: a number no double holds, such as 1e400
  kNotAnObject,           // none
  kUnknownKey,            // none: the place names the key
  kMissing,               // none
  kGivenTwice,            // none
  kNestedTooDeep,         // the levels a layout file has
  kNotAConverter,         // the value (Excerpt), the converters (Quoted)
  kNotAnInteger,          // the value (Excerpt), the range
  kOutsideRange,          // the value (Excerpt), the range
  kNotThreeOrEightLines,  // the value (Excerpt)
  kNotAnArrayOfScreens,   // none
  kNotAnArrayOfLines,     // none
  kWrongCount,            // what the array holds (Count), how many were expected
  kNotAParameter,         // the value (Excerpt), the converter
  kCodeNotOffered,        // the code, its name, the converter, its lists' last name (Quoted)
  // A layout the panel cannot take (CheckLayout); a file's own faults are found first.
  kNoConverter,           // none
  kOutOfRange,            // the range (time, screens)
  kLinesNotThreeOrEight,  // none
  kCodeNamesNoParameter,  // the code, the converter
  kNamesTooLong,          // the frame's size and its excess (Size), the limit, lines (Count)
  kCannotBeWritten,       // none: a problem this wording does not know
  kCount                  // not a fault: how many there are
};

// Something a fault found, kept as found until a message is worded in one language or the other.
class FaultArgument {
 public:
  // What is counted, each with the forms its noun takes after a number.
  enum class Noun { kScreens, kLines, kLinesToLeaveOut, kBytes };

  // The same in both languages: a number, a converter's or a parameter's name.
  static FaultArgument Plain(std::string text);
  static FaultArgument Range(int low, int high);  // 1..60
  // A value from the file as its JSON text, whole: cut short; in Russian a text stands in «».
  static FaultArgument Excerpt(std::string json);
  // Names of ours, whole, one after another: "KR4xx", "KR3xx"; in Russian «KR4xx», «KR3xx».
  static FaultArgument Quoted(std::vector<std::string> names);
  static FaultArgument Size(std::size_t bytes);              // as DescribeSize words it
  static FaultArgument Count(std::size_t count, Noun noun);  // 2 screens; 2 экрана

  std::string Worded(Language language) const;

 private:
  enum class Form { kPlain, kExcerpt, kQuoted, kSize, kCount };

  FaultArgument(Form form, std::vector<std::string> texts, std::size_t number = 0,
                Noun noun = Noun::kBytes);

  Form form_;
  std::vector<std::string> texts_;
  std::size_t number_;
  Noun noun_;
};

// The fault's message in one language, its values filled in. English: "4 is not 3 or 8";
// Russian: "4 — не 3 и не 8". Neither names the file or the place.
std::string WordFault(LayoutFault fault, const std::vector<FaultArgument>& arguments,
                      Language language);

// Where a fault is in the window's words, screens and lines counted from 1; the tool names the
// JSON path instead. %1 the key, or the screen; %2 the line.
inline constexpr std::string_view kFieldPlaceWords = "поле «%1»";
inline constexpr std::string_view kScreenPlaceWords = "Экран %1";
inline constexpr std::string_view kLinePlaceWords = "Экран %1, строка %2";

// A value quoted in an error message is cut to this many bytes, control characters escaped.
inline constexpr std::size_t kMaxQuotedBytes = 40;
// The text cut to kMaxQuotedBytes at a character boundary, "…" standing for the rest.
std::string Shortened(std::string text);

// A size in words: "1 MiB", "512 bytes"; in Russian "1 МиБ", "512 байт".
std::string DescribeSize(std::size_t bytes, Language language);

}  // namespace tavik
