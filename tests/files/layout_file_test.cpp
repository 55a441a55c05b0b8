// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace tavik {
namespace {

using Codes = std::vector<std::vector<std::uint8_t>>;

// The codes in force: the first `screens` screens of `lines` lines.
Codes InForce(const PanelLayout& layout) {
  // Slots beyond `screens` and `lines` are left out, so comparing two results says nothing of what
  // those slots hold.
  Codes codes;
  for (int s = 0; s < layout.screens; ++s) {
    const auto& screen = layout.codes[static_cast<std::size_t>(s)];
    codes.emplace_back(screen.begin(), screen.begin() + layout.lines);
  }
  return codes;
}

PanelLayout Layout(int converter, int time, Codes codes) {
  PanelLayout layout{.converter = converter,
                     .time = time,
                     .screens = static_cast<int>(codes.size()),
                     .lines = static_cast<int>(codes[0].size())};
  // Copies into the room layout.codes already has; nothing here grows it or checks the sizes, so
  // callers must stay within it.
  for (std::size_t s = 0; s < codes.size(); ++s) {
    std::copy(codes[s].begin(), codes[s].end(), layout.codes[s].begin());
  }
  return layout;
}

// Builds a file whose layout holds one screen of three lines.
std::string OneScreen(const std::string& converter, const std::string& entries) {
  // The converter gets its quotes here, but the entries are pasted in as raw JSON: names must
  // bring their own quotes and numbers stay bare.
  return R"({"converter": ")" + converter +
         R"(", "time": 7, "screens": 1, "lines": 3, "layout": [[)" + entries + "]]}";
}

TEST(LayoutFile, ValidFileForEveryConverter) {
  struct Case {
    std::string converter;
    std::string entries;
    int position;
    std::vector<std::uint8_t> codes;
  };
  // `position` is the converter's index, KR4xx being 0 and Pellan 5. One code has different names
  // by family: 0 comes from "Ua" for KR2xx, "Udc1" for DCM-2 and "Ibat" for Pellan. "пусто" and
  // the number 255 both end up as 255.
  const Case cases[] = {
      // Last entry of each list, "пусто", and a code the family does not know (kept).
      {"KR4xx", R"("DPF", "пусто", 40)", 0, {37, 255, 40}},
      {"KR3xx", R"("Qfc", 255, 38)", 1, {28, 255, 38}},
      {"KR2xx", R"("P", "Ua", 200)", 2, {17, 0, 200}},
      {"KR1xx", R"("Ucp", 13, 38)", 3, {13, 13, 38}},
      {"DCM-2", R"("ETA", "Udc1", 35)", 4, {34, 0, 35}},
      {"Pellan", R"("Ibat", "Ubat", "Qbat")", 5, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.converter);
    const auto layout = ParseLayoutFile(OneScreen(c.converter, c.entries), "x.json");
    EXPECT_EQ(layout.converter, c.position);
    EXPECT_EQ(layout.time, 7);
    EXPECT_EQ(layout.screens, 1);
    EXPECT_EQ(layout.lines, 3);
    // The braces wrap the one row into a one-screen list, the shape InForce returns.
    EXPECT_EQ(InForce(layout), Codes{c.codes});
    // What is formatted parses back to the same codes.
    EXPECT_EQ(InForce(ParseLayoutFile(FormatLayoutFile(layout), "again")), InForce(layout));
  }
}

TEST(LayoutFile, FullLayoutOfFiveScreensOfEightLines) {
  std::string rows;
  for (int s = 0; s < 5; ++s) {
    rows += std::string(s ? "," : "") + R"(["Ua","Ub","Uc","Uf.cp","Ia","Ib","Ic","Icp"])";
  }
  // The keys come in the reverse of the order FormatLayoutFile writes, so the reader may not
  // depend on order; the counts even follow the rows they describe.
  const auto layout = ParseLayoutFile(
      R"({"layout": [)" + rows + R"(], "lines": 8, "screens": 5, "time": 1, "converter": "KR4xx"})",
      "start.json");
  // Parentheses mean five copies of one row. The codes skip 4: "Uf.cp" is 3 and "Ia" is 5, so a
  // code is not simply the name's position in the row.
  EXPECT_EQ(InForce(layout), Codes(5, {0, 1, 2, 3, 5, 6, 7, 8}));
}

TEST(LayoutFile, FormatsNamesWhereTheListsOfferTheCodeAndCodesOtherwise) {
  // Converter 4 is DCM-2, whose last name is "ETA", 34; 35 and 254 therefore stay bare numbers.
  // The whole text is compared, so spacing, key order and the final newline are pinned too.
  PanelLayout layout = Layout(4, 60, {{0, 255, 35}, {34, 5, 254}});
  EXPECT_EQ(FormatLayoutFile(layout),
            "{\n"
            "  \"converter\": \"DCM-2\",\n"
            "  \"time\": 60,\n"
            "  \"screens\": 2,\n"
            "  \"lines\": 3,\n"
            "  \"layout\": [\n"
            "    [\"Udc1\", \"пусто\", 35],\n"
            "    [\"ETA\", \"Uac1\", 254]\n"
            "  ]\n"
            "}\n");
  // A code offered by the family but not by a shorter list stays a number, which that
  // converter then refuses as the window would.
  layout = Layout(3, 5, {{20, 0, 1}, {2, 3, 4}});
  // Converter 3 is KR1xx, whose lists end at "Ucp", 13, so 20 stays a number while 0 and 1 in the
  // same row get names: the choice is made entry by entry.
  EXPECT_NE(FormatLayoutFile(layout).find("[20, \"Ua\", \"Ub\"]"), std::string::npos);
}

TEST(LayoutFile, ErrorsNameTheFileThePlaceAndTheFault) {
  struct Case {
    std::string text;
    // Path to the faulty value with indexes from 0, such as layout[0][2]; empty when the error
    // names no field.
    std::string place;
    std::string problem;  // a part of the message
  };
  // The good fields without braces or a layout, so a case can append keys after them; appending
  // "time" again gives the duplicate.
  const std::string base = R"("converter": "KR1xx", "time": 5, "screens": 1, "lines": 3)";
  // A case with an empty problem must be accepted. Some texts are built to reach one particular
  // check: 1e400 overflows a double, the 60,000 brackets stay below 64 KiB so that depth is what
  // stops them, and the 10,000 brackets sit inside an unclosed string, so they are bad JSON rather
  // than deep nesting. "\0garbage" needs its explicit length of 8, since read as a C string it
  // would end at once.
  const Case cases[] = {
      {"{\"time\": 5,\n  oops}", "", "not JSON: line 2, column 3"},
      {"[1, 2]", "", "one JSON object"},
      {R"({"converter": "KR4xx", "time": 1e400, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "", "a number too large to read"},
      {"{" + base + R"(, "layout": [[1,2,3]], "time": 6})", "time", "given twice"},
      {"{" + base + R"(, "layout": [[1,2,3]], "colour": 1})", "colour", "unknown key"},
      {R"({"converter": "KR4xx", "screens": 1, "lines": 3, "layout": [[1,2,3]]})", "time",
       "missing"},
      {R"({"converter": "KR5xx", "time": 5, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "converter", R"("KR5xx" is not a converter; one of "KR4xx")"},
      {R"({"converter": "KR4xx", "time": 0, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "time", "0 is outside 1..60"},
      {R"({"converter": "KR4xx", "time": 61, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "time", "61 is outside 1..60"},
      {R"({"converter": "KR4xx", "time": 5.5, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "time", "5.5 is not an integer 1..60"},
      {R"({"converter": "KR4xx", "time": "5", "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "time", R"("5" is not an integer)"},
      {R"({"converter": "KR4xx", "time": 5, "screens": 6, "lines": 3, "layout": [[1,2,3]]})",
       "screens", "6 is outside 1..5"},
      {R"({"converter": "KR4xx", "time": 5, "screens": 1, "lines": 4, "layout": [[1,2,3]]})",
       "lines", "4 is not 3 or 8"},
      {"{" + base + R"(, "layout": [[1,2,3], [1,2,3]]})", "layout", "holds 2 screens, 1 expected"},
      {R"({"converter": "KR4xx", "time": 5, "screens": 2, "lines": 3, "layout": [[1,2,3]]})",
       "layout", "holds 1 screen, 2 expected"},
      {"{" + base + R"(, "layout": {"a": 1}})", "layout", "must be an array of screens"},
      {"{" + base + R"(, "layout": [[1,2]]})", "layout[0]", "holds 2 lines, 3 expected"},
      {"{" + base + R"(, "layout": [[1,2,"Qc"]]})", "layout[0][2]",
       R"("Qc" is not a parameter KR1xx offers)"},
      {"{" + base + R"(, "layout": [[1,20,3]]})", "layout[0][1]",
       R"(code 20 (Qc) is not offered by KR1xx, whose lists end at "Ucp")"},
      {"{" + base + R"(, "layout": [[256,1,2]]})", "layout[0][0]", "256 is outside 0..255"},
      {"{" + base + R"(, "layout": [[1,-1,2]]})", "layout[0][1]", "-1 is outside 0..255"},
      {"{" + base + R"(, "layout": [[1,2,true]]})", "layout[0][2]", "true is not an integer"},
      {"{" + base + R"(, "layout": [[1,2,"ua"]]})", "layout[0][2]", "not a parameter"},
      {OneScreen("Pellan", R"("Ibat", "Ua", "Qbat")"), "layout[0][1]",
       R"("Ua" is not a parameter Pellan offers)"},
      // Code 3 is beyond the battery table: unknown to the family, kept.
      {OneScreen("Pellan", R"("Ibat", 3, "Qbat")"), "layout[0][1]", ""},
      // Bounds: what a hostile or broken file cannot make the reader do.
      {OneScreen("Pellan", R"("Ibat", "Ubat", "Qbat")") + std::string("\0garbage", 8), "",
       "a NUL byte at offset"},
      {std::string(kMaxLayoutFileBytes + 1, ' '), "", "larger than 64 KiB"},
      {R"({"converter": ")" + std::string(10'000, '['), "", "not JSON"},
      {"{" + base + R"(, "layout": [[[1],2,3]]})", "", "nested deeper than a layout file goes"},
      {R"({"time": )" + std::string(30'000, '[') + std::string(30'000, ']') + "}", "",
       "nested deeper"},
      {R"({"converter": "KR4xx", "time": ")" + std::string(10'000, '9') +
           R"(", "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "time", "\"" + std::string(kMaxQuotedBytes - 1, '9') + "… is not an integer"},
      {R"({"converter": "\u001b]2;owned\u0007\u001b[2J", "time": 5, "screens": 1, "lines": 3,
          "layout": [[1,2,3]]})",
       "converter", R"("\u001b]2;owned\u0007\u001b[2J" is not)"},
      {"{" + base + R"(, "layout": [[1,2,3]], "\u001b[2J": 1})", R"("\u001b[2J")", "unknown key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.problem.empty()) {
      EXPECT_NO_THROW(ParseLayoutFile(c.text, "panel.json"));
      continue;
    }
    try {
      ParseLayoutFile(c.text, "panel.json");
      // Reached only when the parser returned instead of throwing; without it a wrongly accepted
      // file would pass unnoticed. It is non-fatal, so later cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const LayoutFileError& error) {
      EXPECT_EQ(error.file(), "panel.json");
      EXPECT_EQ(error.place(), c.place);
      EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.problem();
      const std::string prefix = c.place.empty() ? "panel.json: " : "panel.json: " + c.place + ": ";
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means the message starts with the prefix.
      EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
      // One short line a terminal shows as it stands, whatever the file held.
      const std::string what = error.what();
      // Counts bytes, and holds even for the value of 10,000 nines, because the quoted part is cut
      // short and ended with an ellipsis.
      EXPECT_LT(what.size(), 200u);
      EXPECT_TRUE(std::none_of(what.begin(), what.end(), [](char c) {
        // The cast matters where char is signed: the UTF-8 bytes of "…" would be negative there
        // and count as below 0x20.
        return static_cast<unsigned char>(c) < 0x20;
      })) << what;
    }
  }
}

// The window words each fault in Russian, and counts screens and lines from 1 as it does.
TEST(LayoutFile, TheWindowsReasonIsRussianAndCountsAsTheWindowCounts) {
  const std::string base = R"("converter": "KR1xx", "time": 5, "screens": 1, "lines": 3)";
  const std::pair<std::string, std::string> cases[] = {
      {"{\"time\": 5,\n  oops}", "не JSON: ошибка в строке 2, столбце 3"},
      {"[1, 2]", "файл должен содержать один объект JSON"},
      {"{" + base + R"(, "layout": [[1,2,3]], "time": 6})", "поле «time»: задан дважды"},
      {"{" + base + R"(, "layout": [[1,2,3]], "colour": 1})",
       "поле «colour»: неизвестный ключ; в файле макета есть converter, time, screens, lines и "
       "layout"},
      {R"({"converter": "KR4xx", "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "поле «time»: отсутствует"},
      {R"({"converter": "KR5xx", "time": 5, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "поле «converter»: «KR5xx» — нет такого преобразователя; есть «KR4xx», «KR3xx», «KR2xx», "
       "«KR1xx», «DCM-2», «Pellan»"},
      {R"({"converter": "KR4xx", "time": 61, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "поле «time»: 61 вне 1..60"},
      {R"({"converter": "KR4xx", "time": 5.5, "screens": 1, "lines": 3, "layout": [[1,2,3]]})",
       "поле «time»: 5.5 — не целое число 1..60"},
      {R"({"converter": "KR4xx", "time": 5, "screens": 1, "lines": 4, "layout": [[1,2,3]]})",
       "поле «lines»: 4 — не 3 и не 8"},
      {"{" + base + R"(, "layout": [[1,2,3], [1,2,3]]})",
       "поле «layout»: содержит 2 экрана вместо 1"},
      {"{" + base + R"(, "layout": {"a": 1}})", "поле «layout»: должен быть списком экранов"},
      {"{" + base + R"(, "layout": [[1]]})", "Экран 1: содержит 1 строку вместо 3"},
      {"{" + base + R"(, "layout": [[1,2,"Qc"]]})",
       "Экран 1, строка 3: «Qc» — нет такого параметра у KR1xx"},
      {"{" + base + R"(, "layout": [[1,20,3]]})",
       "Экран 1, строка 2: код 20 (Qc) не предлагается у KR1xx: его списки кончаются на «Ucp»"},
      {OneScreen("Pellan", R"("Ibat", "Ubat", "Qbat")") + std::string("\0garbage", 8),
       "содержит нулевой байт со смещением 98; файл макета — текст"},
      {std::string(kMaxLayoutFileBytes + 1, ' '),
       "больше 64 КиБ; файл макета занимает несколько сотен байт"},
      {"{" + base + R"(, "layout": [[[1],2,3]]})",
       "вложен глубже, чем файл макета (3 уровня: объект, макет, его экраны)"},
  };
  for (const auto& [text, reason] : cases) {
    // One text is over 64 KiB of spaces, so the trace shows just the first 80 bytes.
    SCOPED_TRACE(text.substr(0, 80));
    try {
      ParseLayoutFile(text, "panel.json");
      ADD_FAILURE() << "accepted";
    } catch (const LayoutFileError& error) {
      // Reason() leaves out the file name that what() starts with; equality instead of a search
      // pins the whole wording.
      EXPECT_EQ(error.Reason(), reason);
    }
  }
}

TEST(LayoutFile, SizesAreWordedInRussianToo) {
  EXPECT_EQ(DescribeSize(64 * 1024, Language::kRussian), "64 КиБ");
  // The noun form follows the number: 285 takes "байт", 2 takes "байта".
  EXPECT_EQ(DescribeSize(285, Language::kRussian), "285 байт");
  EXPECT_EQ(DescribeSize(2, Language::kRussian), "2 байта");
}

TEST(LayoutFile, SizesAreWordedAsAPersonWould) {
  // A larger unit is used when the size is a whole multiple of it: 1024 is 1 KiB and 1 << 20 is 1
  // MiB, but 1025 stays in bytes, so nothing is rounded away.
  const std::pair<std::size_t, std::string> cases[] = {
      {1, "1 byte"},         {2, "2 bytes"},     {286, "286 bytes"},  {1024, "1 KiB"},
      {64 * 1024, "64 KiB"}, {1 << 20, "1 MiB"}, {1025, "1025 bytes"}};
  for (const auto& [bytes, words] : cases)
    EXPECT_EQ(DescribeSize(bytes, Language::kEnglish), words);
}

}  // namespace
}  // namespace tavik
