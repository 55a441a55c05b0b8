// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files in the dialog on the in-memory window: opening one applies it as a whole or
// changes nothing, saving gives a file that opens as the same layout, the unsaved state follows
// the layout, and write-and-check lists what the panel holds differently.
#include "dialog/layout_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/layout_file.h"
#include "protocol/frame.h"
#include "tests/support/example_frames.h"
#include "tests/support/exchange_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using testing::FakeLine;
using testing::FileText;
using ::testing::HasSubstr;
using testing::Hex;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

// Everything a user sees of the layout, and the store behind it.
struct Seen {
  std::string converter, time, screens;
  bool lines3 = false;
  // Five flags each: the screen buttons 1 to 5, and whether line lists 4 to 8 are enabled.
  std::vector<bool> radios, upperListsEnabled;
  int checkedScreen = 0;
  std::vector<std::string> lines;
  ScreenGrid codes{};
  // The defaulted comparison takes in each member, so a field added here is compared at once.
  // PrintTo has to be extended by hand, or a failure would not show the difference.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this overload by the argument's type and prints both sides of a failed
// comparison with it.
void PrintTo(const Seen& seen, std::ostream* out) {
  *out << seen.converter << ", time " << seen.time << ", screens " << seen.screens
       << (seen.lines3 ? ", 3 lines" : ", 8 lines") << ", screen " << seen.checkedScreen + 1
       << " shown:";
  for (const auto& line : seen.lines)
    *out << " [" << line << "]";
  *out << "; screens enabled:";
  for (bool on : seen.radios)
    *out << ' ' << on;
  *out << "; lists 4-8 enabled:";
  for (bool on : seen.upperListsEnabled)
    *out << ' ' << on;
  *out << "; codes:";
  for (const auto& screen : seen.codes) {
    *out << " |";
    // Codes are bytes, which a stream would write as characters; the conversion to int prints them
    // as numbers.
    for (auto code : screen)
      *out << ' ' << int{code};
  }
}

class LayoutFilesTest : public testing::ExchangeFixture {
 protected:
  Seen Look() const {
    // The values are matched to the members of Seen by position, so both orders must stay the
    // same. The empty braces stand for upperListsEnabled, which the loop fills afterwards.
    Seen seen{
        Cp1251ToUtf8(window.GetLBText(res::kConverterList, window.GetCurSel(res::kConverterList))),
        window.GetWindowText(res::kTimeEdit),
        window.GetWindowText(res::kScreensEdit),
        window.GetCheck(res::kLineModeCheck),
        ScreenRadiosEnabled(),
        {},
        CheckedScreen(),
        ShownLines(),
        g_screenCodes};
    for (int line = 3; line < res::kLineCount; ++line)
      seen.upperListsEnabled.push_back(window.IsWindowEnabled(res::LineList(line)));
    return seen;
  }

  // Works on the dialog and window of the base fixture, which are constructed before this member
  // and destroyed after it.
  LayoutFiles files{dlg, window};
};

const std::vector<std::string> kNoLines(5, "");

struct OpenCase {
  const char* what;
  // Runs before the file is opened, to start from a state that opening has to undo, such as screen
  // 3 being shown or screens 2 to 5 being disabled.
  std::function<void(testing::MemoryHarness&)> before;  // what the user had done
  std::string text;
  Seen expected;  // codes: only screen 0 and 1 are compared
};

// The example files are read while this table is initialized, before a test runs. That works
// because kExamples is defined earlier in the same source file. Unused lines show "" under Pellan,
// whose upper lists are empty, but "пусто" under DCM-2, whose lists are only disabled.
const OpenCase kOpenCases[] = {
    {"the battery converter, one screen of three lines",
     [](auto&) {},
     FileText(kExamples + "/pellan.json"),
     {"Pellan",
      "5",
      "1",
      true,
      {true, false, false, false, false},
      {false, false, false, false, false},
      0,
      {"Ibat", "Ubat", "Qbat", "", "", "", "", ""},
      {}}},
    {"two screens of three lines, from screen 3 of the start-up layout",
     [](auto& h) { ASSERT_TRUE(h.UserClick(res::kScreen3)); },
     FileText(kExamples + "/dcm2.json"),
     {"DCM-2",
      "10",
      "2",
      true,
      {true, true, false, false, false},
      {false, false, false, false, false},
      0,
      {"Udc1", "Idc1", "Pdc1", "пусто", "пусто", "пусто", "пусто", "пусто"},
      {}}},
    {"four screens of eight lines after the battery converter disabled screens 2 to 5",
     [](auto& h) { ASSERT_TRUE(h.UserSelect(res::kConverterList, kPellanPosition)); },
     R"({"converter": "KR2xx", "time": 60, "screens": 4, "lines": 8, "layout": [
          ["P", "Ua", "Ub", "Uc", "Ia", "Ib", "Ic", "пусто"], ["Pa", 1, 2, 3, 4, 5, 6, 7],
          ["Ua","Ua","Ua","Ua","Ua","Ua","Ua","Ua"], ["Ub","Ub","Ub","Ub","Ub","Ub","Ub","Ub"]]})",
     {"KR2xx",
      "60",
      "4",
      false,
      {true, true, true, true, false},
      {true, true, true, true, true},
      0,
      {"P", "Ua", "Ub", "Uc", "Ia", "Ib", "Ic", "пусто"},
      {}}},
};

// Without this overload GoogleTest would describe the parameter by its raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << c.what;
}

class OpenFile : public LayoutFilesTest, public ::testing::WithParamInterface<OpenCase> {};

INSTANTIATE_TEST_SUITE_P(Files, OpenFile, ::testing::ValuesIn(kOpenCases));

TEST_P(OpenFile, IsAppliedAsAWholeShowingScreenOne) {
  const OpenCase& c = GetParam();
  {
    c.before(harness);
    window.ClearMessages();

    ASSERT_TRUE(files.Open(c.text, "/layouts/file.json"));
    EXPECT_THAT(MessageTexts(), ::testing::IsEmpty());
    const PanelLayout file = ParseLayoutFile(c.text, "file.json");
    Seen expected = c.expected;
    // The table leaves the codes empty; here they are replaced by what the parser reads from the
    // same text, so the comparison covers all screens of the store.
    expected.codes = file.codes;  // the whole store is the file's
    EXPECT_EQ(Look(), expected);
    EXPECT_EQ(files.Path(), "/layouts/file.json");
    EXPECT_FALSE(files.IsModified());

    // Every screen shows the file's names, and a write sends exactly the file's frames.
    if (file.screens > 1) {
      ASSERT_TRUE(harness.UserClick(res::kScreen2));
      const auto shown = ShownLines();
      // Only the lines the file's mode uses are compared, through the same steps as the dialog:
      // code to list index, index to name, then from the panel's code page to UTF-8.
      for (int l = 0; l < file.lines; ++l) {
        const auto family = *FamilyOfConverter(file.converter);
        EXPECT_EQ(shown[l], Cp1251ToUtf8(NamesOf(family)[ItemOfCode(family, file.codes[1][l])]));
      }
    }
    PanelAnswers({Hex("06")});
    // Whatever was sent earlier is dropped, so that the count of two covers this write alone:
    // first the names frame, then the units frame.
    line->writes.clear();
    ASSERT_TRUE(harness.UserClick(res::kWriteButton));
    ASSERT_EQ(line->writes.size(), 2u);
    EXPECT_EQ(line->writes[0], BuildFrame(kFunctionLayoutWrite, NamesPayload(file)));
    EXPECT_EQ(line->writes[1], BuildFrame(kFunctionLayoutWrite, UnitsPayload(file)));
  }
}

TEST_F(LayoutFilesTest, ARefusedFileNamesTheFaultAndChangesNothing) {
  const std::string valid = FileText(kExamples + "/dcm2.json");
  // A layout that is well formed in each field but has 40 cells spelled "пусто". Its names frame
  // would take 285 bytes, 35 more than the limit of 250, so it is refused for its size on the
  // line.
  std::string empties =
      R"({"converter": "KR4xx", "time": 1, "screens": 5, "lines": 8, "layout": [)";
  for (int s = 0; s < 5; ++s)
    empties += std::string(s ? "," : "") +
               R"(["пусто","пусто","пусто","пусто","пусто","пусто","пусто","пусто"])";
  empties += "]}";
  // The broken JSON ends after 22 characters, hence column 23. The oversized text adds 70 KiB of
  // blanks to a valid file; blanks are allowed in JSON, so only the 64 KiB limit can refuse it.
  const struct {
    const char* what;
    std::string text;
    std::string fault;
  } cases[] = {
      {"not JSON", R"({"converter": "KR4xx",)", "не JSON: ошибка в строке 1, столбце 23"},
      {"a name the converter does not offer",
       R"({"converter": "KR4xx", "time": 1, "screens": 1, "lines": 3, "layout": [["Ua", "Xyz", "Ub"]]})",
       "Экран 1, строка 2: «Xyz» — нет такого параметра у KR4xx"},
      {"far larger than a layout file", valid + std::string(70 * 1024, ' '), "больше 64 КиБ"},
      {"a names frame too long for the panel", empties,
       "поле «layout»: кадр названий занял бы 285 байт, на 35 байт больше предела в 250; "
       "уберите не меньше"},
  };
  ASSERT_TRUE(files.Open(FileText(kExamples + "/pellan.json"), "/layouts/pellan.json"));
  // An open file with an unsaved change gives both the path and the modified state a value that a
  // refused open could damage. Starting from a fresh dialog would not show this.
  ASSERT_TRUE(harness.UserSelect(res::LineList(0), 2));  // a change of the user's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen before = Look();
    window.ClearMessages();

    // A name the panel's code page cannot hold is named whole: the box takes it as it came.
    EXPECT_FALSE(files.Open(c.text, "/layouts/плохой-ü-中.json"));

    ASSERT_EQ(window.Messages().size(), 1u);
    // The UTF-8 text is checked because the path contains characters that code page 1251 lacks; a
    // detour through it would lose them.
    const std::string box = window.Messages()[0].utf8;
    EXPECT_THAT(box, HasSubstr("Макет не открыт: /layouts/плохой-ü-中.json\n\n"));
    EXPECT_THAT(box, HasSubstr(c.fault));
    EXPECT_EQ(window.Messages()[0].caption, "Error!");
    EXPECT_EQ(Look(), before);
    EXPECT_EQ(files.Path(), "/layouts/pellan.json") << "still the file the layout came from";
    EXPECT_TRUE(files.IsModified()) << "the user's change is still unsaved";
  }
}

TEST_F(LayoutFilesTest, AFailedSaveNamesTheFileAndTheSystemsReasonWhole) {
  // The failure is reported directly, with no file system involved. Both the path and the reason
  // hold letters outside code page 1251, and both must reach the box unchanged.
  files.CannotSave("/media/флешка/ü-中.json", "Système de fichiers en lecture seule");
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].utf8,
            "Макет не сохранён: /media/флешка/ü-中.json\n\nSystème de fichiers en lecture seule"
            "\n\nПрежний файл, если он был, остался как был.");
}

TEST_F(LayoutFilesTest, ASavedLayoutOpensAgainAsTheSameLayout) {
  ASSERT_TRUE(harness.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));  // DCM-2
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "12"));
  ASSERT_TRUE(harness.UserType(res::kScreensEdit, "3"));
  ASSERT_TRUE(harness.UserClick(res::kScreen3));
  // Item 35 is code 34 and item 0 is the empty code, the two kinds of value checked in the
  // reopened layout at the end.
  ASSERT_TRUE(harness.UserSelect(res::LineList(7), 35));  // "ETA"
  ASSERT_TRUE(harness.UserSelect(res::LineList(0), 0));   // "пусто"
  // Leaving screen 3 before saving means its changes can come only from the store, not from the
  // lists on display.
  ASSERT_TRUE(harness.UserClick(res::kScreen2));
  const PanelLayout composed = dlg.ShownLayout();

  const auto text = files.SaveText();
  ASSERT_TRUE(text.has_value());
  // Producing the text and recording it as saved are separate steps. Only after the second does
  // the layout count as unmodified, with this text to compare against.
  files.Saved("/layouts/mine.json", *text);
  EXPECT_FALSE(files.IsModified());

  // Another layout in between, then the file again.
  ASSERT_TRUE(files.Open(FileText(kExamples + "/pellan.json"), "/layouts/pellan.json"));
  ASSERT_TRUE(files.Open(*text, "/layouts/mine.json"));
  const PanelLayout reopened = dlg.ShownLayout();
  EXPECT_EQ(FormatLayoutFile(reopened), FormatLayoutFile(composed));
  EXPECT_EQ(NamesPayload(reopened), NamesPayload(composed));
  EXPECT_EQ(UnitsPayload(reopened), UnitsPayload(composed));
  EXPECT_EQ(reopened.codes[2][7], 34);
  EXPECT_EQ(reopened.codes[2][0], kEmptyCode);
}

TEST_F(LayoutFilesTest, TheUnsavedMarkFollowsTheLayoutNotTheClicks) {
  EXPECT_FALSE(files.IsModified()) << "a layout never saved has no file to differ from";
  ASSERT_TRUE(harness.UserSelect(res::LineList(0), 5));
  EXPECT_FALSE(files.IsModified());

  ASSERT_TRUE(files.Open(FileText(kExamples + "/dcm2.json"), "/layouts/dcm2.json"));
  // The steps build on one another and must stay in this order: each "back" step undoes the one
  // before it. Item 19 and time 10 are the values in dcm2.json, so changing that example changes
  // this table too.
  const struct {
    const char* what;
    std::function<void()> act;
    bool modified;
  } steps[] = {
      {"showing another screen", [&] { ASSERT_TRUE(harness.UserClick(res::kScreen2)); }, false},
      {"a line of screen 2", [&] { ASSERT_TRUE(harness.UserSelect(res::LineList(1), 7)); }, true},
      {"the line back", [&] { ASSERT_TRUE(harness.UserSelect(res::LineList(1), 19)); }, false},
      {"the time", [&] { ASSERT_TRUE(harness.UserType(res::kTimeEdit, "11")); }, true},
      {"the time back", [&] { ASSERT_TRUE(harness.UserType(res::kTimeEdit, "10")); }, false},
      {"the line mode", [&] { ASSERT_TRUE(harness.UserClick(res::kLineModeCheck)); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(files.IsModified(), step.modified);
  }
}

TEST_F(LayoutFilesTest, ASaveIsRefusedAsAWriteWouldBe) {
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "0"));
  window.ClearMessages();
  EXPECT_FALSE(files.SaveText().has_value());
  EXPECT_THAT(MessageTexts(), ::testing::ElementsAre("Введите целое число от 1 до 60."));

  // The time is made valid again, so that the second refusal can come only from the layout.
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "3"));
  ASSERT_TRUE(harness.UserClick(res::kScreen4));
  // Item 30 is code 29. The KR3xx list chosen next has 30 entries with the empty one, so it ends
  // at code 28, and the code kept from before is one past what it offers.
  ASSERT_TRUE(harness.UserSelect(res::LineList(2), 30));  // "F"
  ASSERT_TRUE(
      harness.UserSelect(res::kConverterList, PositionOfModel("KR3xx")));  // KR3xx ends at "Qfc"
  window.ClearMessages();
  EXPECT_FALSE(files.SaveText().has_value());
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_THAT(MessageTexts()[0], HasSubstr("Экран 4, строка 3: параметр F (код 29)"));
  EXPECT_TRUE(files.Path().empty());
}

// --- Write and check ------------------------------------------------------------------------

const Bytes kReadRequest = Hex("80 6E 01 00 49 A9");

TEST_F(LayoutFilesTest, WriteAndCheckListsWhatThePanelHoldsDifferentlyAndChangesNothing) {
  const struct {
    const char* what;
    // An empty reply stands for a panel that stays silent.
    std::vector<Bytes> replies;  // to the names frame, the units frame and the read request
    std::string box;
    std::string caption;
  } cases[] = {
      {"a panel that keeps what it was sent",
       {Hex("06"), Hex("06"), Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E")},
       "Запись прошла успешно. Панель хранит записанный макет.",
       "OK!"},
      {"a panel that changes one line and the time",
       {Hex("06"), Hex("06"), Hex("80 6E 0A 02 07 00 03 00 00 00 02 00 02 20 5E")},
       "Запись прошла, но панель хранит другое:\n"
       "Время индикации, с: записано 5, прочитано 7\n"
       "Экран 1, строка 2: записано Ubat (1), прочитано Qbat (2)",
       "Error!"},
      // Under another family the same code is another parameter: every line is compared by
      // what it means, the two whose codes agree included.
      {"a panel that holds another converter's family",
       {Hex("06"), Hex("06"), Hex("80 6E 0A 00 05 00 03 00 00 00 01 00 05 29 36")},
       "Запись прошла, но панель хранит другое:\n"
       "Преобразователь: записано Pellan, прочитано KR4xx\n"
       "Экран 1, строка 1: записано Ibat (0), прочитано Ua (0)\n"
       "Экран 1, строка 2: записано Ubat (1), прочитано Ub (1)\n"
       "Экран 1, строка 3: записано Qbat (2), прочитано Ia (5)",
       "Error!"},
      {"a panel that answers with a family no converter has",
       {Hex("06"), Hex("06"), Hex("80 6E 0A 07 05 00 03 00 00 00 01 00 02 D9 2E")},
       "Запись прошла, но панель хранит другое:\n"
       "Преобразователь: записано Pellan, прочитано семейство 7",
       "Error!"},
      {"a panel that keeps what it was sent, its reply's CRC garbled",
       {Hex("06"), Hex("06"), Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3F")},
       "Запись прошла успешно. Панель хранит записанный макет.\nПри этом контрольная сумма "
       "ответа не сошлась: ответ мог исказиться на линии.",
       "OK!"},
      {"a panel that does not answer the read",
       {Hex("06"), Hex("06"), Bytes{}},
       "Запись прошла успешно, но панель не ответила на чтение: проверка не выполнена.\n"
       "Панель не ответила за 12,0 с.\nПодробности — в журнале обмена (Ctrl+L).",
       "Error!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(files.Open(FileText(kExamples + "/pellan.json"), "/layouts/pellan.json"));
    const Seen before = Look();
    // Seen holds only the selected entries, so the contents of a list are kept separately. They
    // would change if a reply from another family were applied to the dialog.
    const auto lists = ListItems(res::LineList(0));
    PanelAnswers(c.replies);
    line->writes.clear();
    window.ClearMessages();

    dlg.OnWriteAndCheck();

    // Names, units, then the read request, which is sent even though nothing is applied from its
    // reply.
    ASSERT_EQ(line->writes.size(), 3u);
    EXPECT_EQ(line->writes[0], testing::kPellanNamesFrame);
    EXPECT_EQ(line->writes[1], testing::kPellanUnitsFrame);
    EXPECT_EQ(line->writes[2], kReadRequest);
    EXPECT_THAT(MessageTexts(), ::testing::ElementsAre(c.box));
    EXPECT_EQ(window.Messages()[0].caption, c.caption);
    EXPECT_EQ(Look(), before) << "the read-back is only compared";
    EXPECT_EQ(ListItems(res::LineList(0)), lists);
    EXPECT_FALSE(line->open);
  }
}

TEST_F(LayoutFilesTest, WriteAndCheckClosedDuringAWaitShowsNoBoxAndLetsThePortGo) {
  const struct {
    const char* what;
    std::size_t framesSentWhenClosed;  // the close comes during the wait after this frame
  } cases[] = {{"during the write", 1}, {"during the read-back", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock keeps its cancelled state from the pass before, which would end the next exchange
    // at once.
    clock.cancelled = false;
    ASSERT_TRUE(files.Open(FileText(kExamples + "/pellan.json"), "/layouts/pellan.json"));
    line->writes.clear();
    line->polls = 0;
    window.ClearMessages();
    line->onWrite = [](FakeLine& l, const Bytes&) {
      // Acknowledgements stop once three frames are recorded, and no layout reply is ever queued,
      // so the read-back cannot complete before the window closes.
      if (l.writes.size() < 3)
        l.Queue({0x06});
    };
    line->onPoll = [&](FakeLine& l) {
      // The number of frames sent tells which wait is running. In the first case an
      // acknowledgement is already queued, and still no second frame may follow.
      if (l.writes.size() == c.framesSentWhenClosed)
        clock.cancelled = true;
    };

    dlg.OnWriteAndCheck();

    EXPECT_EQ(line->writes.size(), c.framesSentWhenClosed);
    EXPECT_TRUE(window.Messages().empty());
    EXPECT_FALSE(line->open);
    EXPECT_FALSE(window.WaitCursorShown());
  }
  // The hook holds a reference to the loop variable, which no longer exists here. It is removed so
  // that a later poll, for instance during teardown, cannot call it.
  line->onPoll = nullptr;
}

}  // namespace
}  // namespace tavik
