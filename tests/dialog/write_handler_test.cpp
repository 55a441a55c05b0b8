// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "layout/catalogue.h"
#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "protocol/layout_exchange.h"
#include "tests/support/example_frames.h"
#include "tests/support/exchange_fixture.h"

namespace tavik {
namespace {

using testing::ExpectStartUpLayoutFrames;
using testing::Hex;
using testing::kPellanNamesFrame;
using testing::kPellanUnitsFrame;

const Text kDone(Text("Запись прошла успешно"_cp));
// The wait's length on the test's clock: 1000 empty polls of 6 ms.
const Text kNoReply(
    Text("Нет ответа\nПанель не ответила за 6,0 с.\nПодробности — в журнале обмена (Ctrl+L)."_cp));
const Text kNoReplyToUnits(
    Text("Нет ответа\nПанель приняла кадр названий, но на кадр единиц не ответила за 6,0 с.\n"
         "Подробности — в журнале обмена (Ctrl+L)."_cp));

class WriteExchange : public testing::ExchangeFixture {
 protected:
  void ExpectOneBox(const Text& text, const Text& caption, BoxIcon icon) {
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].text, text);
    EXPECT_EQ(window.Messages()[0].caption, caption);
    EXPECT_EQ(window.Messages()[0].icon, icon);
  }
  // Nothing reached the port: it was never opened.
  void ExpectNothingSent() {
    EXPECT_EQ(line->opens, 0);
    EXPECT_TRUE(line->writes.empty());
  }
  // Sets every line of every screen, as the user would, screen by screen.
  void ChooseEverywhere(int item) {
    for (int s = 0; s < kMaxScreens; ++s) {
      ASSERT_TRUE(harness.UserClick(res::kScreenRadios[s]));
      for (int l = 0; l < kMaxLines; ++l)
        ASSERT_TRUE(harness.UserSelect(res::LineList(l), item));
    }
  }
};

TEST_F(WriteExchange, PellanLayoutGoesOutAsTwoFramesAndIsReportedAfterThePortCloses) {
  ASSERT_TRUE(harness.UserSelect(res::kConverterList, kPellanPosition));
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "5"));
  PanelAnswers({Hex("06")});
  WatchBoxes();
  window.SetTimer(res::kTestTimer, 300);

  ASSERT_TRUE(harness.UserClick(res::kWriteButton));

  EXPECT_FALSE(window.IsTimerSet(res::kTestTimer));
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->writes[0], kPellanNamesFrame);
  EXPECT_EQ(line->writes[1], kPellanUnitsFrame);
  ExpectOneBox(kDone, "OK!", BoxIcon::kWarning);
  EXPECT_EQ(openWhileBoxShown, std::vector<bool>{true});
  EXPECT_FALSE(line->open);
  EXPECT_EQ(line->closes, 1);
}

TEST_F(WriteExchange, StartUpLayout) {
  PanelAnswers({Hex("06")});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ASSERT_EQ(line->writes.size(), 2u);
  ExpectStartUpLayoutFrames(line->writes[0], line->writes[1]);
  ExpectOneBox(kDone, "OK!", BoxIcon::kWarning);
}

TEST_F(WriteExchange, OnlyTheScreensAndLinesInForceGoOut) {
  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));  // 3 lines a screen
  ASSERT_TRUE(harness.UserType(res::kScreensEdit, "2"));
  PanelAnswers({Hex("06")});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));

  PanelLayout expected{.converter = PositionOfModel("KR4xx"), .time = 1, .screens = 2, .lines = 3};
  expected.codes[0] = expected.codes[1] = {0, 1, 2};
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->writes[0], BuildFrame(kFunctionLayoutWrite, NamesPayload(expected)));
  EXPECT_EQ(line->writes[1], BuildFrame(kFunctionLayoutWrite, UnitsPayload(expected)));
  EXPECT_EQ(line->writes[0][6], 1);  // screens - 1
  EXPECT_EQ(line->writes[0][7], 3);
}

TEST_F(WriteExchange, NoReplyToTheNamesFrameShowsOneBoxAndSendsNoUnits) {
  WatchBoxes();
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  EXPECT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->polls, kWriteReplyLimit);
  ExpectOneBox(kNoReply, "Error!", BoxIcon::kWarning);
  EXPECT_EQ(openWhileBoxShown, std::vector<bool>{true});
  EXPECT_FALSE(line->open);
}

TEST_F(WriteExchange, NoReplyToTheUnitsFrame) {
  PanelAnswers({Hex("06"), {}});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  EXPECT_EQ(line->writes.size(), 2u);
  ExpectOneBox(kNoReplyToUnits, "Error!", BoxIcon::kWarning);
  EXPECT_FALSE(line->open);
}

TEST_F(WriteExchange, BytesLeftOverFromTheFirstReplyAreNoReplyToTheSecondFrame) {
  // The panel answers the names frame late in a second burst, during the pause: thrown away
  // before the units frame goes out, it cannot pass for that frame's reply, which never comes.
  line->onWrite = [](testing::FakeLine& l, const Bytes&) {
    if (l.writes.size() == 1)
      l.Queue(Hex("06"));
  };
  clock.onSleep = [this](std::uint32_t ms) {
    if (ms == kUnitsPauseMs)
      line->Queue(Hex("15"));
  };
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  EXPECT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->discarded, Hex("15"));
  ExpectOneBox(kNoReplyToUnits, "Error!", BoxIcon::kWarning);
}

// Any reply counts as acceptance, an echo of the frame too (an RS-485 adapter that echoes, with
// no panel behind it); the success box's second line then says it looked like one and how to
// check what the panel holds. A panel that answers after the echo is a panel that answered.
TEST_F(WriteExchange, AnAnswerThatWasTheFramesEchoIsSaidToLookLikeOne) {
  const Text kEcho = kDone + "\n" +
                     Utf8ToCp1251(
                         "Ответ панели в точности повторил посланный кадр: похоже на эхо линии, а "
                         "не на ответ панели. Проверьте, что панель хранит, командой «Запись и "
                         "проверка» (Ctrl+Shift+W).");
  const struct {
    const char* name;
    bool acknowledged;  // the echo is followed by the panel's acknowledgement
    Text box;
  } cases[] = {{"an echo alone", false, kEcho}, {"an echo, then an acknowledgement", true, kDone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.ClearMessages();
    line->onWrite = [&c](testing::FakeLine& l, const Bytes& frame) {
      Bytes answer = frame;
      if (c.acknowledged)
        answer.push_back(0x06);
      l.Queue(answer);
    };
    ASSERT_TRUE(harness.UserClick(res::kWriteButton));
    ExpectOneBox(c.box, "OK!", BoxIcon::kWarning);
  }
}

TEST_F(WriteExchange, NamesFollowTheCodesOfScreensNotShownSinceARead) {
  // The panel holds screen 2 with other parameters than the window last showed there.
  Bytes reply = Hex("80 6E 00 00 07 01 08");
  for (int i = 0; i < 16; ++i)
    reply.insert(reply.end(), {0x00, std::uint8_t(i < 8 ? i : 20 + i)});
  const std::uint16_t crc = Crc16(reply);
  reply.insert(reply.end(), {std::uint8_t(crc & 0xFF), std::uint8_t(crc >> 8)});
  PanelAnswers({reply});
  ASSERT_TRUE(harness.UserClick(res::kReadButton));
  ASSERT_TRUE(window.Messages().empty());

  line->writes.clear();
  PanelAnswers({Hex("06")});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  PanelLayout expected{.converter = PositionOfModel("KR4xx"), .time = 7, .screens = 2, .lines = 8};
  expected.codes[0] = {0, 1, 2, 3, 4, 5, 6, 7};
  expected.codes[1] = {28, 29, 30, 31, 32, 33, 34, 35};  // "Qfc" ... "DPFb"
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->writes[0], BuildFrame(kFunctionLayoutWrite, NamesPayload(expected)));
  EXPECT_EQ(line->writes[1], BuildFrame(kFunctionLayoutWrite, UnitsPayload(expected)));
}

TEST_F(WriteExchange, RefusedTimeOrScreenCountSendsNothing) {
  struct Case {
    ControlId edit;
    const char* text;
    const char* valid;
  };
  for (const Case c : {Case{res::kTimeEdit, "0", "1"}, Case{res::kTimeEdit, "", "1"},
                       Case{res::kScreensEdit, "7", "5"}}) {
    SCOPED_TRACE(::testing::Message() << c.edit << " '" << c.text << "'");
    harness.UserType(c.edit, c.text);
    window.ClearMessages();
    ASSERT_TRUE(harness.UserClick(res::kWriteButton));
    ASSERT_EQ(window.Messages().size(), 1u);  // the validation message alone
    EXPECT_EQ(window.Messages()[0].icon, BoxIcon::kExclamation);
    ExpectNothingSent();
    harness.UserType(c.edit, c.valid);
  }
}

TEST_F(WriteExchange, OversizeLayoutIsRefusedBeforeThePortOpens) {
  ChooseEverywhere(0);  // forty empty lines: 285 bytes of names
  window.ClearMessages();
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ASSERT_EQ(window.Messages().size(), 1u);
  const auto& box = window.Messages()[0];
  EXPECT_EQ(box.caption, "Error!");
  EXPECT_EQ(box.icon, BoxIcon::kWarning);
  // By how much, and how many lines must go.
  EXPECT_NE(box.text.find("на 35 байт"_cp), Text::npos) << Cp1251ToUtf8(box.text);
  EXPECT_NE(box.text.find("(не меньше 5)"_cp), Text::npos) << Cp1251ToUtf8(box.text);
  ExpectNothingSent();

  // Three lines a screen fit.
  ASSERT_TRUE(harness.UserClick(res::kLineModeCheck));
  window.ClearMessages();
  PanelAnswers({Hex("06")});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ExpectOneBox(kDone, "OK!", BoxIcon::kWarning);
}

TEST_F(WriteExchange, ParameterTheConverterDoesNotOfferIsRefusedNamingTheLine) {
  // On a screen that is not shown when "Запись" is pressed.
  ASSERT_TRUE(harness.UserClick(res::kScreen3));
  ASSERT_TRUE(harness.UserSelect(res::LineList(1), 21));  // "Qc", code 20
  ASSERT_TRUE(harness.UserClick(res::kScreen1));
  ASSERT_TRUE(harness.UserSelect(res::kConverterList,
                                 PositionOfModel("KR1xx")));  // KR1xx offers 15 entries
  window.ClearMessages();
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ExpectOneBox(Text("Недопустимый аргумент.\n\nЭкран 3, строка 2: параметр Qc (код 20) не "
                    "предлагается преобразователем KR1xx. Выберите для строки другой параметр "
                    "или другой преобразователь."_cp),
               "tavik", BoxIcon::kStop);
  ExpectNothingSent();
}

TEST_F(WriteExchange, CodeTheFamilyDoesNotKnowGoesOutAsEmptyWithItsCode) {
  ASSERT_TRUE(harness.UserSelect(res::LineList(0), 36));  // "DPFb", code 35
  ASSERT_TRUE(
      harness.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));  // DCM-2 has no code 35
  ASSERT_EQ(ShownLines()[0], "код 35");  // by its number, never as the empty line
  PanelAnswers({Hex("06")});
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(Bytes(line->writes[0].begin() + 3, line->writes[0].begin() + 15),
            Hex("01 01 01 04 08 23 05 EF F3 F1 F2 EE"));
  EXPECT_EQ(Bytes(line->writes[1].begin() + 3, line->writes[1].begin() + 6), Hex("02 01 20"));
  ExpectOneBox(kDone, "OK!", BoxIcon::kWarning);
}

TEST_F(WriteExchange, ListsLeftEmptyByAReadOfAnUnknownFamilyRefuseTheWrite) {
  PanelAnswers({Hex("80 6E 00 07 05 00 03 00 00 00 01 00 02 00 00")});
  ASSERT_TRUE(harness.UserClick(res::kReadButton));
  ASSERT_EQ(window.GetCount(res::LineList(0)), 0);
  window.ClearMessages();
  line->writes.clear();
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ExpectOneBox(Text("Недопустимый аргумент.\n\nЭкран 1, строка 1: списки строк пусты. Выберите "
                    "преобразователь заново."_cp),
               "tavik", BoxIcon::kStop);
  EXPECT_TRUE(line->writes.empty());
}

TEST_F(WriteExchange, NoPortChosenSendsNothingBeyondItsWarning) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 0));
  ASSERT_TRUE(harness.UserClick(res::kWriteButton));
  ExpectOneBox(Text("Не выбран порт"_cp), "Error!", BoxIcon::kWarning);
  ExpectNothingSent();
}

}  // namespace
}  // namespace tavik
