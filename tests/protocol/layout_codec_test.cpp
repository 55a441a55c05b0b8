// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/layout_codec.h"

#include <gtest/gtest.h>

#include <map>

#include "protocol/frame.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using testing::Hex;
using Kind = LayoutProblem::Kind;

// Sets all the cells of the grid, including screens and lines that a layout may not have in force.
ScreenGrid Fill(std::uint8_t code) {
  ScreenGrid grid;
  for (auto& screen : grid)
    screen.fill(code);
  return grid;
}

// A valid layout of the largest size, five screens of eight lines. Other tests start from it and
// change one thing, so it must keep passing CheckLayout.
PanelLayout StartUpLayout() {
  PanelLayout layout{.converter = PositionOfModel("KR4xx"), .time = 1, .screens = 5, .lines = 8};
  for (auto& screen : layout.codes)
    screen = {0, 1, 2, 3, 5, 6, 7, 8};
  return layout;
}

PanelLayout PellanLayout() {
  PanelLayout layout{.converter = PositionOfModel("Pellan"), .time = 5, .screens = 1, .lines = 3};
  layout.codes[0] = {0, 1, 2, 3, 5, 6, 7, 8};  // lines 4 to 8 are not in force
  return layout;
}

// The names payload is five header bytes (sub-function 1, family 2, time 5, screens less one,
// lines), then code, length and text for each line: 5 + 3 * 6 = 23, or 0x17. The units payload is
// sub-function 2, then only length and text, so units are matched to names by order alone.
TEST(WriteFrames, PellanLayout) {
  const auto layout = PellanLayout();
  ASSERT_FALSE(CheckLayout(layout));
  EXPECT_EQ(BuildFrame(kFunctionLayoutWrite, NamesPayload(layout)),
            Hex("80 6D 17 01 02 05 00 03 00 04 49 62 61 74 01 04 55 62 61 74 02 04 51 62 61 74"
                " ED 97"));
  EXPECT_EQ(BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout)),
            Hex("80 6D 08 02 01 41 01 56 02 41 68 78 9C"));
}

// The names payload is 185 bytes (0xB9), framed to 190. The units payload is 81 bytes (0x51): one
// sub-function byte and forty one-letter units of two bytes each.
TEST(WriteFrames, StartUpLayout) {
  const auto layout = StartUpLayout();
  ASSERT_FALSE(CheckLayout(layout));
  const Bytes names = BuildFrame(kFunctionLayoutWrite, NamesPayload(layout));
  ASSERT_EQ(names.size(), 190u);
  EXPECT_EQ(Bytes(names.begin(), names.begin() + 16),
            Hex("80 6D B9 01 00 01 04 08 00 02 55 61 01 02 55 62"));
  EXPECT_EQ(Bytes(names.end() - 2, names.end()), Hex("6F 73"));

  const Bytes units = BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout));
  ASSERT_EQ(units.size(), 86u);
  EXPECT_EQ(Bytes(units.begin(), units.begin() + 8), Hex("80 6D 51 02 01 56 01 56"));
  EXPECT_EQ(Bytes(units.end() - 4, units.end()), Hex("01 41 A3 06"));
}

// Walks a names payload and returns the codes of its line entries.
std::vector<std::uint8_t> CodesIn(const Bytes& names) {
  std::vector<std::uint8_t> codes;
  // Entries start after the five header bytes. Each is a code, a length and that many bytes of
  // name, so the step is two more than the length.
  for (std::size_t at = 5; at < names.size(); at += 2 + names[at + 1])
    codes.push_back(names[at]);
  return codes;
}

TEST(WriteFrames, OnlyTheScreensAndLinesInForceGoOut) {
  struct Case {
    int screens, lines;
  };
  for (const Case c : {Case{1, 3}, Case{2, 8}, Case{4, 3}, Case{5, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.screens << " screens of " << c.lines << " lines");
    PanelLayout layout{
        .converter = PositionOfModel("KR4xx"), .time = 7, .screens = c.screens, .lines = c.lines};
    for (int s = 0; s < kMaxScreens; ++s) {
      // Each cell gets a code of its own, from 0 to 39, so a line taken from the wrong screen or
      // in the wrong order shows up in the comparison.
      for (int l = 0; l < kMaxLines; ++l)
        layout.codes[s][l] = static_cast<std::uint8_t>(s * 8 + l);
    }
    const Bytes names = NamesPayload(layout);
    EXPECT_EQ(names[3], c.screens - 1);
    EXPECT_EQ(names[4], c.lines);
    std::vector<std::uint8_t> expected;
    for (int s = 0; s < c.screens; ++s) {
      for (int l = 0; l < c.lines; ++l)
        expected.push_back(layout.codes[s][l]);
    }
    EXPECT_EQ(CodesIn(names), expected);
    // One unit entry per name entry, nothing more.
    const Bytes units = UnitsPayload(layout);
    std::size_t entries = 0;
    // Unit entries carry no code: after the sub-function byte each is a length and its text.
    for (std::size_t at = 1; at < units.size(); at += 1 + units[at])
      ++entries;
    EXPECT_EQ(entries, expected.size());
  }
}

// The same code has another name under another family: 5 is "Uac1" on DCM-2 and "Ia" on KR3xx. The
// empty line goes out as code 255 with a five-letter name, and its unit is a single space, not a
// text of length zero.
TEST(WriteFrames, NameAndUnitFollowTheCodeUnderTheConverter) {
  PanelLayout layout{.converter = PositionOfModel("DCM-2"), .time = 1, .screens = 1, .lines = 3};
  layout.codes[0] = {5, 34, kEmptyCode};
  EXPECT_EQ(NamesPayload(layout), (Bytes{1, 1,   1,   0,   3,   5, 4,    'U',  'a',  'c',  '1', 34,
                                         3, 'E', 'T', 'A', 255, 5, 0xEF, 0xF3, 0xF1, 0xF2, 0xEE}));
  EXPECT_EQ(UnitsPayload(layout), (Bytes{2, 1, 'V', 1, '%', 1, ' '}));
  layout.converter = PositionOfModel("KR3xx");
  layout.codes[0][1] = 28;  // "Qfc", the last that KR3xx offers
  EXPECT_EQ(NamesPayload(layout), (Bytes{1,   0,   1,   0,   3, 5,    2,    'I',  'a',  28,  3,
                                         'Q', 'f', 'c', 255, 5, 0xEF, 0xF3, 0xF1, 0xF2, 0xEE}));
}

// Each case spoils one field of a valid layout. Time 256 is there because it would turn into 0 if
// it were cut to a byte before the check. Four lines are refused although eight are accepted: the
// number of lines is a choice, not a range.
TEST(CheckLayout, RefusesFieldsOutOfRange) {
  struct Case {
    const char* what;
    void (*spoil)(PanelLayout&);
    Kind kind;
  };
  const Case cases[] = {
      {"no converter", [](PanelLayout& l) { l.converter = -1; }, Kind::kNoConverter},
      {"converter past the list", [](PanelLayout& l) { l.converter = kConverterCount; },
       Kind::kNoConverter},
      {"time 0", [](PanelLayout& l) { l.time = 0; }, Kind::kTimeOutOfRange},
      {"time 61", [](PanelLayout& l) { l.time = 61; }, Kind::kTimeOutOfRange},
      {"time 256", [](PanelLayout& l) { l.time = 256; }, Kind::kTimeOutOfRange},
      {"no screens", [](PanelLayout& l) { l.screens = 0; }, Kind::kScreensOutOfRange},
      {"6 screens", [](PanelLayout& l) { l.screens = 6; }, Kind::kScreensOutOfRange},
      {"4 lines", [](PanelLayout& l) { l.lines = 4; }, Kind::kLinesOutOfRange},
      {"9 lines", [](PanelLayout& l) { l.lines = 9; }, Kind::kLinesOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that the spoiled field is the only possible cause of the
    // refusal.
    auto layout = StartUpLayout();
    c.spoil(layout);
    const auto problem = CheckLayout(layout);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, c.kind);
  }
  // The accepted side of the limits: 60 is the longest time and one screen the fewest.
  auto edge = StartUpLayout();
  edge.time = 60;
  edge.screens = 1;
  EXPECT_FALSE(CheckLayout(edge));
}

// A code is refused only when the family knows it but this converter does not offer it. On
// converter 3 code 13 passes and 14 is refused, while 200, which the family does not know, passes
// again.
TEST(CheckLayout, RefusesAParameterTheConverterDoesNotOffer) {
  struct Case {
    int converter;
    std::uint8_t code;
    bool offered;
  };
  const Case cases[] = {
      {3, 13, true},
      {3, 14, false},  // KR1xx offers 15 entries: up to "Ucp"
      {3, 20, false},
      {1, 28, true},
      {1, 29, false},
      {0, 37, true},
      {4, 34, true},
      {5, 2, true},
      {5, kEmptyCode, true},
      // Codes the family does not know at all go out as "пусто", their code kept.
      {0, 38, true},
      {4, 35, true},
      {5, 3, true},
      {3, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "converter " << c.converter << " code " << int{c.code});
    PanelLayout layout{
        .converter = c.converter, .time = 1, .screens = 2, .lines = 3, .codes = Fill(kEmptyCode)};
    layout.codes[1][2] = c.code;
    layout.codes[2][0] = 200;  // beyond the screens in force: never looked at
    const auto problem = CheckLayout(layout);
    if (c.offered) {
      EXPECT_FALSE(problem);
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, Kind::kParameterNotOffered);
    EXPECT_EQ(problem->screen, 1);
    EXPECT_EQ(problem->line, 2);
    EXPECT_EQ(problem->code, c.code);
  }
}

// The limit is on the names payload: 5 header bytes + 5 * 7 + 35 * 6 = 250 is the largest that
// passes.
TEST(CheckLayout, NamesFrameMustFitOneFrame) {
  // Five "пусто" (7 bytes an entry) and 35 "DPFa" (6 bytes): a payload of exactly 250.
  auto layout = StartUpLayout();
  layout.codes = Fill(34);
  for (int s = 0; s < 5; ++s)
    layout.codes[s][0] = kEmptyCode;
  ASSERT_EQ(NamesPayload(layout).size(), 250u);
  EXPECT_FALSE(CheckLayout(layout));

  // Turns a six-byte entry into a seven-byte one, which makes 251.
  layout.codes[0][1] = kEmptyCode;
  auto problem = CheckLayout(layout);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->kind, Kind::kNamesTooLong);
  EXPECT_EQ(problem->excessBytes, 1u);
  // Only whole lines can be dropped, so one byte too many already costs a line.
  EXPECT_EQ(problem->linesToDrop, 1);

  // Forty empty lines: 285 bytes, five of them must go.
  layout.codes = Fill(kEmptyCode);
  problem = CheckLayout(layout);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->excessBytes, 35u);
  EXPECT_EQ(problem->linesToDrop, 5);

  // Forty six-letter names of DCM-2: 325 bytes, ten lines of 8 bytes must go.
  layout.converter = PositionOfModel("DCM-2");
  layout.codes = Fill(13);  // "Uacdc1"
  problem = CheckLayout(layout);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->excessBytes, 75u);
  // Rounded up: nine lines would free 72 bytes of the 75, ten free 80.
  EXPECT_EQ(problem->linesToDrop, 10);
}

// After the three frame bytes come family, time, screens less one and lines, then two bytes for
// each line, of which the second is the code. The reply's own 3 lines win over the 8 passed in as
// being in force.
TEST(ReadReply, BatteryReply) {
  const auto decoded = DecodeReadReply(Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E"), 8);
  ASSERT_TRUE(decoded.reply);
  const auto& reply = *decoded.reply;
  EXPECT_EQ(reply.family, 2);
  EXPECT_EQ(reply.time, 5);
  EXPECT_EQ(reply.screens, 1);
  EXPECT_EQ(reply.lines, 3);
  EXPECT_EQ(reply.codeLines, 3);
  EXPECT_EQ(reply.codes[0][0], 0);
  EXPECT_EQ(reply.codes[0][1], 1);
  EXPECT_EQ(reply.codes[0][2], 2);
}

// Builds a reply whose length byte is 0 and which has no CRC; the tests accept such replies, so
// the decoder goes by the bytes it is handed. The first byte of each pair is 0xEE, which would
// show up as a code if the wrong half were taken.
Bytes Reply(std::uint8_t screensByte, std::uint8_t linesByte, std::size_t pairs) {
  Bytes bytes = {0x80, 0x6E, 0x00, 0x00, 0x0A, screensByte, linesByte};
  for (std::size_t i = 0; i < pairs; ++i)
    bytes.insert(bytes.end(), {0xEE, std::uint8_t(i)});
  return bytes;
}

TEST(ReadReply, IsCheckedWholeBeforeUse) {
  struct Case {
    const char* what;
    Bytes bytes;
    // Used only when the reply's lines byte is neither 3 nor 8.
    int linesInForce;
    std::optional<ReadProblem> problem;
  };
  // The size needed is 7 + 2 * screens * lines: five screens of eight lines take 87 bytes, and
  // more than that is no error. With a lines byte of 5, two screens need 19 bytes if 3 lines are
  // in force, which the six pairs just give, but 39 if 8 are. The replies with too many screens
  // carry enough pairs for six screens of three, so the count itself is what is refused.
  const Case cases[] = {
      {"empty", {}, 8, ReadProblem::kTooShort},
      {"six bytes", Hex("80 6E 0A 02 05 00"), 8, ReadProblem::kTooShort},
      {"header only, one screen announced", Reply(0, 3, 0), 8, ReadProblem::kTooShort},
      {"5x8 exactly", Reply(4, 8, 40), 3, std::nullopt},
      {"5x8 one byte short",
       [] {
         // Leaves the last pair without its code byte.
         auto b = Reply(4, 8, 40);
         b.pop_back();
         return b;
       }(),
       3, ReadProblem::kTooShort},
      {"5x3 with CRC and more", Reply(4, 3, 20), 8, std::nullopt},
      {"six screens", Reply(5, 3, 18), 8, ReadProblem::kTooManyScreens},
      {"256 screens", Reply(255, 3, 200), 8, ReadProblem::kTooManyScreens},
      {"odd lines byte, 3 in force", Reply(1, 5, 6), 3, std::nullopt},
      {"odd lines byte, 8 in force", Reply(1, 5, 6), 8, ReadProblem::kTooShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = DecodeReadReply(c.bytes, c.linesInForce);
    EXPECT_EQ(decoded.problem, c.problem);
    EXPECT_EQ(decoded.reply.has_value(), !c.problem.has_value());
  }
}

// With the lines byte unusable, the reply reports no line count, and codeLines tells how many
// lines per screen were used to split the codes.
TEST(ReadReply, CodesRunScreenByScreen) {
  const auto decoded = DecodeReadReply(Reply(2, 5, 9), 3);  // lines byte 5: keep 3
  ASSERT_TRUE(decoded.reply);
  EXPECT_FALSE(decoded.reply->lines);
  EXPECT_EQ(decoded.reply->screens, 3);
  EXPECT_EQ(decoded.reply->codeLines, 3);
  for (int s = 0; s < 3; ++s) {
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(decoded.reply->codes[s][l], s * 3 + l);
  }
  // The fourth pair belongs to the second screen, so the fourth line of the first stays 0.
  EXPECT_EQ(decoded.reply->codes[0][3], 0);
}

// Pattern and counter are both advanced before a frame is built, so the first frame carries 0x90
// and 1, not the starting zeros. The payload of 160 bytes (0xA0) repeats one group of four: 9A,
// the pattern and the two halves of the counter.
TEST(TestFrames, FirstThreeFramesAfterStartUp) {
  std::uint8_t pattern = 0;
  TestCounter counter;
  const char* crcs[] = {"E8 27", "96 EB", "EC 68"};
  const std::uint8_t patterns[] = {0x90, 0x20, 0xB0};
  for (int frame = 0; frame < 3; ++frame) {
    counter = NextCounter(counter);
    pattern = NextPattern(pattern);
    const Bytes bytes = BuildFrame(kFunctionDisplayTest, TestPayload(pattern, counter));
    ASSERT_EQ(bytes.size(), 165u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), Hex("80 04 A0"));
    for (int k = 0; k < kTestGroups; ++k) {
      EXPECT_EQ(Bytes(bytes.begin() + 3 + 4 * k, bytes.begin() + 7 + 4 * k),
                (Bytes{0x9A, patterns[frame], 0x00, std::uint8_t(frame + 1)}));
    }
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), Hex(crcs[frame]));
  }
}

// Each half holds two decimal digits, sent as BCD: frame 10 gives 00 10, and at frame 100 the low
// half returns to 0 as the high half becomes 1. After 9999 the counter goes to 0, not to 1.
TEST(TestFrames, CounterRunsThroughFourDecimalDigits) {
  TestCounter counter;
  std::map<int, Bytes> seen;
  for (int frame = 1; frame <= 10001; ++frame) {
    counter = NextCounter(counter);
    if (frame == 10 || frame == 100 || frame == 9999 || frame == 10000 || frame == 10001) {
      seen[frame] = {Bcd(counter.hi), Bcd(counter.lo)};
    }
  }
  EXPECT_EQ(seen[10], Hex("00 10"));
  EXPECT_EQ(seen[100], Hex("01 00"));
  EXPECT_EQ(seen[9999], Hex("99 99"));
  EXPECT_EQ(seen[10000], Hex("00 00"));
  EXPECT_EQ(seen[10001], Hex("00 01"));
}

// Each step adds 0x90 and keeps the low byte, so 0x90 is followed by 0x20. The sixteen multiples
// of 0x10 each come up once before the pattern is back at 0.
TEST(TestFrames, PatternRepeatsEverySixteenSteps) {
  std::uint8_t pattern = 0;
  Bytes seen;
  for (int i = 0; i < 16; ++i)
    seen.push_back(pattern = NextPattern(pattern));
  EXPECT_EQ(seen, Hex("90 20 B0 40 D0 60 F0 80 10 A0 30 C0 50 E0 70 00"));
}

}  // namespace
}  // namespace tavik
