// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "layout/catalogue.h"
#include "text/cp1251.h"

namespace tavik {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 5> kKeys = {"converter", "time", "screens", "lines",
                                                   "layout"};

// A value as the file holds it, for the message to quote: JSON text, so control characters come
// out escaped (\u001b). Nesting is bounded before any value is quoted, so writing it out cannot
// run deep.
std::string JsonText(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

FaultArgument ValueFound(const json& value) {
  return FaultArgument::Excerpt(JsonText(value));
}

FaultArgument NumberFound(std::size_t number) {
  return FaultArgument::Plain(std::to_string(number));
}

struct TextPlace {
  int line = 0;
  int column = 0;
};

// Where the parser stopped, "at line 2, column 7", from its message.
std::optional<TextPlace> ParserStop(const std::string& what) {
  TextPlace place;
  const auto at = what.find("at line ");
  if (at == std::string::npos ||
      std::sscanf(what.c_str() + at, "at line %d, column %d", &place.line, &place.column) != 2)
    return std::nullopt;
  return place;
}

// The parser's own message, whose "last read: '...'" may quote a whole run of the file (with its
// control characters already written as <U+001B>).
std::string ParserMessage(std::string what) {
  const std::string lastRead = "last read: '";
  const auto from = what.find(lastRead);
  if (from == std::string::npos)
    return what;
  const auto start = from + lastRead.size();
  const auto end = what.rfind('\'');
  if (end == std::string::npos || end < start)
    return what;
  return what.substr(0, start) + Shortened(what.substr(start, end - start)) + what.substr(end);
}

// A key from the file as a place in a message: as it stands when it is short and plain, else
// quoted as an excerpt.
std::string KeyPlace(const std::string& key) {
  const std::string quoted = Shortened(JsonText(key));
  return quoted == "\"" + key + "\"" ? key : quoted;
}

FilePlace Key(const std::string& key) {
  return {KeyPlace(key)};
}

// Reads and checks the fields of one file, stopping at the first fault.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  [[noreturn]] void Fail(const FilePlace& place, LayoutFault fault,
                         const std::vector<FaultArgument>& arguments = {}) const {
    throw LayoutFileError(file_, place, fault, arguments);
  }

  json Parse(std::string_view text) const {
    // A key given twice would silently take its last value; the file is refused instead.
    std::vector<std::string> keys;
    // Nesting deeper than a layout has is refused as it opens, before it can cost anything.
    const auto check = [&](int depth, json::parse_event_t event, json& parsed) {
      const bool opens =
          event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
      if (opens && depth >= kMaxLayoutFileDepth) {
        Fail({}, LayoutFault::kNestedTooDeep, {NumberFound(kMaxLayoutFileDepth)});
      }
      if (depth == 1 && event == json::parse_event_t::key) {
        const auto& key = parsed.get_ref<const std::string&>();
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
          Fail(Key(key), LayoutFault::kGivenTwice);
        keys.push_back(key);
      }
      return true;
    };
    try {
      return json::parse(text, check);
    } catch (const json::parse_error& error) {
      // "[json.exception.parse_error.101] parse error at line 2, column 7: ..." -> from "line".
      const std::string what = error.what();
      const auto at = what.find("at line");
      const auto words =
          FaultArgument::Plain(ParserMessage(at == std::string::npos ? what : what.substr(at + 3)));
      const auto stop = ParserStop(what);
      if (!stop)
        Fail({}, LayoutFault::kNotJsonNowhere, {words});
      Fail({}, LayoutFault::kNotJson,
           {words, FaultArgument::Plain(std::to_string(stop->line)),
            FaultArgument::Plain(std::to_string(stop->column))});
    } catch (const json::out_of_range&) {
      // Valid JSON all the same: a number such as 1e400 that no double holds.
      Fail({}, LayoutFault::kNumberTooLarge);
    }
  }

  void CheckKeys(const json& root) const {
    if (!root.is_object())
      Fail({}, LayoutFault::kNotAnObject);
    for (const auto& [key, value] : root.items()) {
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
        Fail(Key(key), LayoutFault::kUnknownKey);
    }
    for (auto key : kKeys) {
      if (!root.contains(key))
        Fail({std::string(key)}, LayoutFault::kMissing);
    }
  }

  int Converter(const json& value) const {
    if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      const auto found = std::find(g_converterNames.begin(), g_converterNames.end(), text);
      if (found != g_converterNames.end()) {
        return static_cast<int>(found - g_converterNames.begin());
      }
    }
    Fail({"converter"}, LayoutFault::kNotAConverter,
         {ValueFound(value),
          FaultArgument::Quoted({g_converterNames.begin(), g_converterNames.end()})});
  }

  int Integer(const json& value, const FilePlace& place, int low, int high) const {
    if (!value.is_number_integer())
      Fail(place, LayoutFault::kNotAnInteger, {ValueFound(value), FaultArgument::Range(low, high)});
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
      Fail(place, LayoutFault::kOutsideRange, {ValueFound(value), FaultArgument::Range(low, high)});
    return static_cast<int>(number);
  }

  int Lines(const json& value) const {
    const bool valid = value.is_number_integer() &&
                       (value.get<std::int64_t>() == 3 || value.get<std::int64_t>() == 8);
    if (!valid)
      Fail({"lines"}, LayoutFault::kNotThreeOrEightLines, {ValueFound(value)});
    return value.get<int>();
  }

  // A row of screens (of the layout) or of lines (of a screen).
  const json& Array(const json& value, const FilePlace& place, std::size_t size,
                    bool ofScreens) const {
    if (!value.is_array())
      Fail(place, ofScreens ? LayoutFault::kNotAnArrayOfScreens : LayoutFault::kNotAnArrayOfLines);
    if (value.size() != size) {
      const auto noun = ofScreens ? FaultArgument::Noun::kScreens : FaultArgument::Noun::kLines;
      Fail(place, LayoutFault::kWrongCount,
           {FaultArgument::Count(value.size(), noun), NumberFound(size)});
    }
    return value;
  }

  // One line: a name the converter's lists offer, or a code the lists do not refuse.
  std::uint8_t Code(const json& value, int position, const FilePlace& place) const {
    const auto family = *FamilyOfConverter(position);
    const auto names = NamesOf(family);
    const int offered = ListLength(position);
    const std::string converter(g_converterNames[static_cast<std::size_t>(position)]);
    if (value.is_string()) {
      const Text name = Utf8ToCp1251(value.get_ref<const std::string&>());
      for (int item = 0; item < offered; ++item) {
        if (names[static_cast<std::size_t>(item)] == name)
          return CodeOfItem(item);
      }
      Fail(place, LayoutFault::kNotAParameter,
           {ValueFound(value), FaultArgument::Plain(converter)});
    }
    const std::uint8_t code = static_cast<std::uint8_t>(Integer(value, place, 0, 255));
    const int item = ItemOfCode(family, code);
    if (item >= offered) {
      const std::string name = Cp1251ToUtf8(names[static_cast<std::size_t>(item)]);
      const std::string last = Cp1251ToUtf8(names[static_cast<std::size_t>(offered - 1)]);
      Fail(place, LayoutFault::kCodeNotOffered,
           {NumberFound(code), FaultArgument::Plain(name), FaultArgument::Plain(converter),
            FaultArgument::Quoted({last})});
    }
    return code;
  }

 private:
  const std::string& file_;
};

std::string Describe(const std::string& file, const std::string& place,
                     const std::string& problem) {
  std::string text = file + ": ";
  if (!place.empty())
    text += place + ": ";
  return text + problem;
}

// The entry for one line: its name where the converter's lists offer it, else its code.
json Entry(int position, std::uint8_t code) {
  const auto family = FamilyOfConverter(position);
  if (family) {
    const int item = ItemOfCode(*family, code);
    const bool named = item > 0 || code == kEmptyCode;
    if (named && item < ListLength(position)) {
      return Cp1251ToUtf8(NamesOf(*family)[static_cast<std::size_t>(item)]);
    }
  }
  return code;
}

}  // namespace

std::string FilePlace::Path() const {
  if (screen < 0)
    return key;
  std::string path = key + "[" + std::to_string(screen) + "]";
  return line < 0 ? path : path + "[" + std::to_string(line) + "]";
}

std::string FilePlace::Words() const {
  if (key.empty())
    return {};
  if (screen < 0)
    return FillIn(kFieldPlaceWords, {key.front() == '"' ? key.substr(1, key.size() - 2) : key});
  const std::string screenNumber = std::to_string(screen + 1);
  if (line < 0)
    return FillIn(kScreenPlaceWords, {screenNumber});
  return FillIn(kLinePlaceWords, {screenNumber, std::to_string(line + 1)});
}

LayoutFileError::LayoutFileError(std::string file, const FilePlace& place, LayoutFault fault,
                                 const std::vector<FaultArgument>& arguments)
    : LayoutFileError(std::move(file), place, fault,
                      WordFault(fault, arguments, Language::kEnglish),
                      WordFault(fault, arguments, Language::kRussian)) {}

LayoutFileError::LayoutFileError(std::string file, const FilePlace& place, LayoutFault fault,
                                 std::string problem, std::string russian)
    : std::runtime_error(Describe(file, place.Path(), problem)),
      file_(std::move(file)),
      place_(place.Path()),
      problem_(std::move(problem)),
      words_(place.Words()),
      russian_(std::move(russian)),
      fault_(fault) {}

std::string LayoutFileError::Reason() const {
  return words_.empty() ? russian_ : words_ + ": " + russian_;
}

PanelLayout ParseLayoutFile(std::string_view text, const std::string& file, std::size_t maxBytes) {
  const Reader reader(file);
  if (text.size() > maxBytes)
    reader.Fail({}, LayoutFault::kTooLarge, {FaultArgument::Size(maxBytes)});
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    // The parser would take it for the end of the text and ignore what follows.
    reader.Fail({}, LayoutFault::kNulByte, {NumberFound(nul)});
  }
  const json root = reader.Parse(text);
  reader.CheckKeys(root);

  PanelLayout layout;
  for (auto& screen : layout.codes)
    screen.fill(kEmptyCode);
  layout.converter = reader.Converter(root["converter"]);
  layout.time = reader.Integer(root["time"], {"time"}, kMinTime, kMaxTime);
  layout.screens = reader.Integer(root["screens"], {"screens"}, kMinScreens, kMaxScreens);
  layout.lines = reader.Lines(root["lines"]);

  const auto screens = static_cast<std::size_t>(layout.screens);
  const auto lines = static_cast<std::size_t>(layout.lines);
  const json& rows = reader.Array(root["layout"], {"layout"}, screens, true);
  for (std::size_t s = 0; s < screens; ++s) {
    const json& row = reader.Array(rows[s], {"layout", static_cast<int>(s)}, lines, false);
    for (std::size_t l = 0; l < lines; ++l) {
      layout.codes[s][l] = reader.Code(row[l], layout.converter,
                                       FilePlace::Line(static_cast<int>(s), static_cast<int>(l)));
    }
  }
  return layout;
}

std::string FormatLayoutFile(const PanelLayout& layout) {
  const auto position = static_cast<std::size_t>(layout.converter);
  const json converter = position < g_converterNames.size()
                             ? json(std::string(g_converterNames[position]))
                             : json(layout.converter);
  // One screen per row keeps a five-by-eight layout readable at a glance.
  std::string text = "{\n";
  text += "  \"converter\": " + converter.dump() + ",\n";
  text += "  \"time\": " + std::to_string(layout.time) + ",\n";
  text += "  \"screens\": " + std::to_string(layout.screens) + ",\n";
  text += "  \"lines\": " + std::to_string(layout.lines) + ",\n";
  text += "  \"layout\": [";
  const auto screens = static_cast<std::size_t>(std::clamp(layout.screens, 0, kMaxScreens));
  const auto lines = static_cast<std::size_t>(std::clamp(layout.lines, 0, kMaxLines));
  for (std::size_t s = 0; s < screens; ++s) {
    text += s == 0 ? "\n    [" : ",\n    [";
    for (std::size_t l = 0; l < lines; ++l) {
      if (l > 0)
        text += ", ";
      text += Entry(layout.converter, layout.codes[s][l]).dump();
    }
    text += "]";
  }
  text += screens == 0 ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

}  // namespace tavik
