// SPDX-License-Identifier: GPL-3.0-or-later
// Every fault a layout file or its layout can meet, met once each: the fault found is the one
// meant, and its message has every value filled in, in the tool's English and the window's
// Russian alike.
#include "files/layout_file_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "files/layout_file.h"
#include "files/layout_load.h"

namespace tavik {
namespace {

// A good file with one field's value replaced.
std::string With(const std::string& key, const std::string& value) {
  const std::pair<std::string, std::string> fields[] = {{"converter", R"("KR1xx")"},
                                                        {"time", "5"},
                                                        {"screens", "1"},
                                                        {"lines", "3"},
                                                        {"layout", "[[1, 2, 3]]"}};
  std::string text = "{";
  for (const auto& [name, good] : fields)
    text += (text.size() > 1 ? ", \"" : "\"") + name + "\": " + (name == key ? value : good);
  return text + "}";
}

// A %1 … %9 that no value replaced.
bool LeavesAValueOut(const std::string& message) {
  for (std::size_t i = 0; i + 1 < message.size(); ++i) {
    if (message[i] == '%' && message[i + 1] >= '1' && message[i + 1] <= '9')
      return true;
  }
  return false;
}

TEST(LayoutFileWords, EveryFaultIsWordedWithEveryValueInBothLanguages) {
  std::set<LayoutFault> met;
  const auto check = [&met](const LayoutFileError& error, LayoutFault meant) {
    met.insert(error.fault());
    EXPECT_EQ(static_cast<int>(error.fault()), static_cast<int>(meant)) << error.what();
    EXPECT_FALSE(LeavesAValueOut(error.what())) << error.what();
    EXPECT_FALSE(LeavesAValueOut(error.Reason())) << error.Reason();
  };

  const std::pair<LayoutFault, std::string> files[] = {
      {LayoutFault::kTooLarge, std::string(kMaxLayoutFileBytes + 1, ' ')},
      {LayoutFault::kNulByte, std::string("{}\0", 3)},
      {LayoutFault::kNotJson, "{\"time\": 5,\n  oops}"},
      {LayoutFault::kNumberTooLarge, With("time", "1e400")},
      {LayoutFault::kNotAnObject, "[1, 2]"},
      {LayoutFault::kUnknownKey, R"({"colour": 1})"},
      {LayoutFault::kMissing, "{}"},
      {LayoutFault::kGivenTwice, R"({"time": 5, "time": 6})"},
      {LayoutFault::kNestedTooDeep, With("layout", "[[[1], 2, 3]]")},
      {LayoutFault::kNotAConverter, With("converter", R"("KR5xx")")},
      {LayoutFault::kNotAnInteger, With("time", "5.5")},
      {LayoutFault::kOutsideRange, With("screens", "6")},
      {LayoutFault::kNotThreeOrEightLines, With("lines", "4")},
      {LayoutFault::kNotAnArrayOfScreens, With("layout", R"({"a": 1})")},
      {LayoutFault::kNotAnArrayOfLines, With("layout", "[1]")},
      {LayoutFault::kWrongCount, With("layout", "[[1, 2]]")},
      {LayoutFault::kNotAParameter, With("layout", R"([[1, 2, "Xyz"]])")},
      {LayoutFault::kCodeNotOffered, With("layout", "[[1, 20, 3]]")},
  };
  for (const auto& [meant, text] : files) {
    SCOPED_TRACE(text.substr(0, 80));
    try {
      LoadLayoutText(text, "panel.json");
      ADD_FAILURE() << "accepted";
    } catch (const LayoutFileError& error) {
      check(error, meant);
    }
  }

  using Kind = LayoutProblem::Kind;
  const std::pair<LayoutFault, LayoutProblem> problems[] = {
      {LayoutFault::kNoConverter, {Kind::kNoConverter}},
      {LayoutFault::kOutOfRange, {Kind::kTimeOutOfRange}},
      {LayoutFault::kOutOfRange, {Kind::kScreensOutOfRange}},
      {LayoutFault::kLinesNotThreeOrEight, {Kind::kLinesOutOfRange}},
      {LayoutFault::kCodeNamesNoParameter, {Kind::kParameterNotOffered, 1, 2, 200}},
      {LayoutFault::kNamesTooLong, {Kind::kNamesTooLong, -1, -1, 0, 35, 2}},
      // A problem this build does not know of.
      {LayoutFault::kCannotBeWritten, {static_cast<Kind>(99)}},
  };
  const PanelLayout layout{};
  for (const auto& [meant, problem] : problems) {
    SCOPED_TRACE(static_cast<int>(problem.kind));
    check(DescribeLayoutProblem("panel.json", layout, problem), meant);
  }

  // The parser names the line for every fault of its own; its words alone are worded as the
  // reader would give them.
  check(LayoutFileError("panel.json", {}, LayoutFault::kNotJsonNowhere,
                        {FaultArgument::Plain("syntax error")}),
        LayoutFault::kNotJsonNowhere);

  for (int fault = 0; fault < static_cast<int>(LayoutFault::kCount); ++fault)
    EXPECT_EQ(met.count(static_cast<LayoutFault>(fault)), 1u) << "no case meets fault " << fault;
}

}  // namespace
}  // namespace tavik
