// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "layout/catalogue.h"
#include "protocol/layout_exchange.h"
#include "tests/support/exchange_fixture.h"
#include "text/russian_count.h"

namespace tavik {
namespace {

using testing::Hex;

// Exercises the read button: a fake panel gives a prepared reply, and the tests check the window,
// the dialog's fields and the global grids afterwards. A reply is a seven-byte head, two bytes for
// each line of each screen, and normally a two-byte CRC. Counted from 0, byte 3 of the head is the
// family, byte 4 the time, byte 5 the screens less one and byte 6 the lines a screen. A code shows
// at the list position one higher, since position 0 is the empty line.
const Text kInvalid(Text("Недопустимый аргумент."_cp));

std::vector<Text> Names(std::span<const std::string_view> table) {
  return {table.begin(), table.end()};
}

// Everything a read can change, to tell that a refused reply changed nothing.
struct DialogState {
  std::vector<std::vector<Text>> items;
  std::vector<int> selections;
  // checks holds the screen radios and then the line mode box; enabled holds the line lists and
  // then the radios.
  std::vector<bool> checks, enabled;
  std::vector<Text> edits;
  int time, screens, screen, lines3;
  std::uint8_t lines;
  ScreenGrid codes, listItems;
  // A new member joins the comparison by itself, but State must fill it: left at its initial value
  // it would be equal on both sides and hide a change.
  bool operator==(const DialogState&) const = default;
};

class ReadExchange : public testing::ExchangeFixture {
 protected:
  DialogState State() {
    DialogState s{};
    // Walks the control ids, so the line lists must be numbered without gaps from kLine1 on.
    for (ControlId list = res::kLine1; list < res::kLine1 + res::kLineCount; ++list) {
      s.items.push_back(window.Items(list));
      s.selections.push_back(window.GetCurSel(list));
      s.enabled.push_back(window.IsWindowEnabled(list));
    }
    s.selections.push_back(window.GetCurSel(res::kConverterList));
    for (ControlId radio : res::kScreenRadios) {
      s.checks.push_back(window.GetCheck(radio));
      s.enabled.push_back(window.IsWindowEnabled(radio));
    }
    s.checks.push_back(window.GetCheck(res::kLineModeCheck));
    s.edits = {window.GetWindowText(res::kTimeEdit), window.GetWindowText(res::kScreensEdit)};
    s.time = dlg.m_nTime;
    s.screens = dlg.m_nScreens;
    s.screen = dlg.m_nScreen;
    s.lines3 = dlg.m_bLines3;
    s.lines = dlg.m_nLines;
    s.codes = g_screenCodes;
    s.listItems = g_screenItems;
    return s;
  }
  // Performs one whole read and checks that exactly one request of fixed bytes went out and that
  // the port is closed again. The writes are not cleared here, so a test that reads more than once
  // does it before each call. An empty reply stands for a silent panel.
  void Read(const Bytes& reply) {
    PanelAnswers({reply});
    ASSERT_TRUE(harness.UserClick(res::kReadButton));
    ASSERT_EQ(line->writes.size(), 1u);
    EXPECT_EQ(line->writes[0], Hex("80 6E 01 00 49 A9"));
    EXPECT_FALSE(line->open);
  }
  // Gives -1 for a list with nothing selected, as an emptied list reports.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int l = 0; l < kMaxLines; ++l)
      shown.push_back(window.GetCurSel(res::LineList(l)));
    return shown;
  }
};

// The reply holds family 2, time 5, one screen (0 + 1) and three lines with codes 0, 1 and 2,
// which show at positions 1, 2 and 3. Its CRC, C9 3E, checks, so no box appears.
TEST_F(ReadExchange, BatteryReply) {
  const ScreenGrid before = g_screenCodes;
  window.SetTimer(res::kTestTimer, 300);
  Read(Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E"));

  EXPECT_FALSE(window.IsTimerSet(res::kTestTimer));
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(window.GetCurSel(res::kConverterList), kPellanPosition);
  for (int l = 0; l < 3; ++l)
    EXPECT_EQ(LineItems(l), Names(g_namesBat));
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, -1, -1, -1, -1, -1}));
  for (int l = 3; l < 8; ++l) {
    EXPECT_TRUE(LineItems(l).empty());
    EXPECT_FALSE(window.IsWindowEnabled(res::LineList(l)));
  }
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "5");
  EXPECT_EQ(window.GetWindowText(res::kScreensEdit), "1");
  EXPECT_TRUE(window.GetCheck(res::kLineModeCheck));
  for (int s = 1; s < 5; ++s)
    EXPECT_FALSE(window.IsWindowEnabled(res::kScreenRadios[s]));
  EXPECT_TRUE(window.GetCheck(res::kScreen1));
  EXPECT_EQ(dlg.m_nScreen, 0);
  EXPECT_EQ(dlg.m_nLines, 3);
  for (int s = 1; s < 5; ++s)
    EXPECT_EQ(g_screenCodes[s], before[s]);
}

TEST_F(ReadExchange, FamilyZeroSelectsTheFirstConverterWithEveryName) {
  ASSERT_TRUE(
      harness.UserSelect(res::kConverterList, PositionOfModel("KR2xx")));  // KR2xx: 19 names
  Bytes reply = Hex("80 6E 00 00 0A 01 08");
  // Two screens of eight lines take 16 pairs with codes 20 to 35: the first screen shows positions
  // 21 to 28, the second ends with 35.
  for (int i = 0; i < 16; ++i)
    reply.insert(reply.end(), {0x00, std::uint8_t(20 + i)});
  Read(reply);

  EXPECT_EQ(window.GetCurSel(res::kConverterList), 0);
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(LineItems(l), Names(g_namesAc));
    EXPECT_TRUE(window.IsWindowEnabled(res::LineList(l)));
  }
  EXPECT_EQ(Shown(), (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28}));
  EXPECT_TRUE(window.IsWindowEnabled(res::kScreen2));
  EXPECT_FALSE(window.IsWindowEnabled(res::kScreen3));
  EXPECT_EQ(g_screenCodes[1][7], 35);
}

// The number of lines in the reply decides which lists are enabled, while this family fills only
// the first three. Lists four to eight end up enabled but empty.
TEST_F(ReadExchange, BatteryWithEightLinesEnablesEmptyLists) {
  Read(Hex("80 6E 00 02 05 00 08 00 00 00 01 00 02 00 FF 00 FF 00 FF 00 FF 00 FF 00 00"));
  EXPECT_EQ(dlg.m_nLines, 8);
  EXPECT_FALSE(window.GetCheck(res::kLineModeCheck));
  for (int l = 3; l < 8; ++l) {
    EXPECT_TRUE(LineItems(l).empty());
    EXPECT_TRUE(window.IsWindowEnabled(res::LineList(l)));
  }
}

// A reply needs at least 7 + 2 * screens * lines bytes and no more than five screens. One that
// fails either test must leave the state exactly as it was.
TEST_F(ReadExchange, ReplyThatCannotBeTakenWholeChangesNothing) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  Bytes fiveByEightShort = Hex("80 6E 00 01 09 04 08");
  for (int i = 0; i < 40; ++i)
    fiveByEightShort.insert(fiveByEightShort.end(), {0, 1});
  // Five screens of eight lines need 7 + 80 = 87 bytes; this leaves 86.
  fiveByEightShort.pop_back();
  Bytes sixScreens = Hex("80 6E 00 01 09 05 03");
  // Long enough for its own counts, at 7 + 36 = 43 bytes, so it is the sixth screen that gets it
  // refused.
  for (int i = 0; i < 18; ++i)
    sixScreens.insert(sixScreens.end(), {0, 1});
  const Case cases[] = {
      {"six bytes", Hex("80 6E 0A 02 05 00")},
      {"one byte short of five screens of eight lines", fiveByEightShort},
      {"six screens", sixScreens},
  };
  // A state that differs from the start-up one everywhere a read would write.
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "12"));
  ASSERT_TRUE(harness.UserStepSpin(res::kScreensSpin, -1));
  ASSERT_TRUE(harness.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
  ASSERT_TRUE(harness.UserClick(res::kScreen3));
  ASSERT_TRUE(harness.UserSelect(res::LineList(1), 30));
  window.ClearMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    line->writes.clear();
    const DialogState before = State();
    Read(c.reply);
    ASSERT_EQ(window.Messages().size(), 1u);
    // The Russian noun changes with the number: 6 and 86 take "байт", 43 takes "байта".
    EXPECT_EQ(window.Messages()[0].text,
              kInvalid + Text("\nПолучено "_cp) +
                  Utf8ToCp1251(CountRu(c.reply.size(), "байт", "байта", "байт")) +
                  Text(" — это не ответ панели.\nПодробности — в журнале обмена (Ctrl+L)."_cp));
    EXPECT_EQ(window.Messages()[0].caption, "tavik");
    EXPECT_EQ(window.Messages()[0].icon, BoxIcon::kStop);
    EXPECT_TRUE(State() == before);
    window.ClearMessages();
  }
}

TEST_F(ReadExchange, ReplyOfExactlyTheNeededLengthIsTakenWithoutItsCrc) {
  // Five screens of three lines: 7 + 30 bytes, no CRC at all. Taken, and the box says so.
  Bytes reply = Hex("00 00 00 01 3C 04 03");
  // Only the second byte of a pair is the code: the AA before it does not show in the values
  // checked below.
  for (int i = 0; i < 15; ++i)
    reply.insert(reply.end(), {0xAA, std::uint8_t(i)});
  Read(reply);
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].utf8,
            "Макет прочитан, но контрольная сумма ответа не сошлась: ответ мог исказиться на "
            "линии. Прочитайте его ещё раз.");
  EXPECT_EQ(window.Messages()[0].caption, "OK!");
  EXPECT_EQ(window.GetCurSel(res::kConverterList), 4);
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "60");
  // Codes run screen by screen, so screen index 4, line index 2 is pair 4 * 3 + 2 = 14.
  EXPECT_EQ(g_screenCodes[4][2], 14);
  EXPECT_EQ(g_screenCodes[4][3], 3);  // beyond the lines read: kept
  for (ControlId radio : res::kScreenRadios)
    EXPECT_TRUE(window.IsWindowEnabled(radio));
}

// Nothing examines a read reply's CRC before it is decoded, and a reply whose CRC does not check
// is taken all the same; the window then says so, where a reply that checks shows no box.
TEST_F(ReadExchange, AReplyWhoseCrcDoesNotCheckIsTakenAndTheBoxSaysSo) {
  const Bytes good = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");
  Bytes garbled = good;
  // Turns the last byte from 3E into 3F. The layout bytes are untouched, so both cases must decode
  // to the same values.
  garbled.back() ^= 0x01;
  const struct {
    const char* name;
    Bytes reply;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a reply that checks", good, {}},
      {"its CRC garbled",
       garbled,
       {"Макет прочитан, но контрольная сумма ответа не сошлась: ответ мог исказиться на линии. "
        "Прочитайте его ещё раз."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The layout store, the boxes and the writes outlive a pass, so each is cleared to give both
    // cases the same start.
    ResetLayoutStore();
    window.ClearMessages();
    line->writes.clear();
    Read(c.reply);
    std::vector<std::string> boxes;
    for (const auto& box : window.Messages())
      boxes.push_back(box.utf8);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(window.GetCurSel(res::kConverterList), PositionOfModel("Pellan"));
    EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "5");
    EXPECT_EQ(g_screenCodes[0][2], 2) << "the reply taken whole";
  }
}

TEST_F(ReadExchange, ReadWhileScreenThreeIsShownEndsOnScreenOne) {
  ASSERT_TRUE(harness.UserClick(res::kScreen3));
  // Puts the empty line first on screen three, so the code 10 found there at the end must come
  // from the reply.
  ASSERT_TRUE(harness.UserSelect(res::LineList(0), 0));
  Bytes reply = Hex("80 6E 00 00 02 04 08");
  for (int i = 0; i < 40; ++i)
    reply.insert(reply.end(), {0x00, std::uint8_t(i % 8 + 10)});
  Read(reply);
  EXPECT_EQ(dlg.m_nScreen, 0);
  EXPECT_TRUE(window.GetCheck(res::kScreen1));
  EXPECT_FALSE(window.GetCheck(res::kScreen3));
  EXPECT_EQ(Shown(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(g_screenCodes[2][0], 10);
}

// Family 7 matches no converter, yet the reply is taken: time 5 and codes 4, 5 and 6 are stored,
// while the selection stays and the lists lose their names.
TEST_F(ReadExchange, UnknownFamilyLeavesTheSelectionAndEmptyLists) {
  ASSERT_TRUE(harness.UserSelect(res::kConverterList, PositionOfModel("KR3xx")));
  Read(Hex("80 6E 00 07 05 00 03 00 04 00 05 00 06 00 00"));
  EXPECT_EQ(window.GetCurSel(res::kConverterList), 1);
  for (int l = 0; l < 8; ++l)
    EXPECT_TRUE(LineItems(l).empty());
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "5");
  EXPECT_EQ(g_screenCodes[0][2], 6);
}

TEST_F(ReadExchange, TimeZeroIsShownAndWarnedAbout) {
  Read(Hex("80 6E 00 02 00 00 03 00 00 00 01 00 02 D7 B6"));
  EXPECT_EQ(window.GetWindowText(res::kTimeEdit), "0");
  // A single box: the CRC checks, so only the range warning appears. The time is not raised to 1
  // but stays shown as 0.
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text, Text("Введите целое число от 1 до 60."_cp));
}

TEST_F(ReadExchange, NoReplyChangesNothing) {
  const DialogState before = State();
  Read({});
  EXPECT_EQ(line->polls, kReadReplyLimit);
  ASSERT_EQ(window.Messages().size(), 1u);
  // The wait's length on the test's clock: 2000 empty polls of 6 ms.
  EXPECT_EQ(window.Messages()[0].text,
            Text("Нет ответа\nПанель не ответила за 12,0 с.\nПодробности — в журнале обмена "
                 "(Ctrl+L)."_cp));
  EXPECT_EQ(window.Messages()[0].caption, "Error!");
  EXPECT_EQ(window.Messages()[0].icon, BoxIcon::kWarning);
  EXPECT_TRUE(State() == before);
  EXPECT_TRUE(dlg.m_rxBytes.empty());
}

// A port whose far end refused it after it opened (another client had it after all) is told as
// a port that did not open: its words, and the port to be chosen again; a write and a check the
// same.
TEST_F(ReadExchange, APortRefusedAfterItOpenedIsAPortThatDidNotOpen) {
  line->refusedAfterOpening = OpenFailure{OpenCause::kBusy, "Порт занят."};
  const DialogState before = State();
  // Read still finds its one request written, because the refusal comes to light only after the
  // port has opened.
  Read({});
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text, Text("Ошибка открытия порта\nПорт занят."_cp));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  EXPECT_FALSE(line->open);
  EXPECT_TRUE(State().codes == before.codes);

  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "write and check" : "write");
    window.ClearMessages();
    // Each refusal leaves the list at none, so without this the box would say that no port is
    // chosen.
    ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
    if (check)
      dlg.OnWriteAndCheck();
    else
      ASSERT_TRUE(harness.UserClick(res::kWriteButton));
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].text, Text("Ошибка открытия порта\nПорт занят."_cp));
    EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
    EXPECT_FALSE(line->open);
  }
}

}  // namespace
}  // namespace tavik
