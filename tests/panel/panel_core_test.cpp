// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "programs/panel/frame_reader.h"
#include "programs/panel/panel_display.h"
#include "programs/panel/panel_model.h"
#include "protocol/frame.h"

namespace tavik::panel {
namespace {

// Pellan, 5 s, one screen of Ibat Ubat Qbat, as the program writes it.
const Bytes kNamesFrame = {0x80, 0x6D, 0x17, 0x01, 0x02, 0x05, 0x00, 0x03, 0x00, 0x04,
                           0x49, 0x62, 0x61, 0x74, 0x01, 0x04, 0x55, 0x62, 0x61, 0x74,
                           0x02, 0x04, 0x51, 0x62, 0x61, 0x74, 0xED, 0x97};
// Takes effect only after kNamesFrame: the panel holds the names back until matching units arrive.
const Bytes kUnitsFrame = {0x80, 0x6D, 0x08, 0x02, 0x01, 0x41, 0x01,
                           0x56, 0x02, 0x41, 0x68, 0x78, 0x9C};
// The same six bytes the dialog writes for its read request.
const Bytes kReadRequest = {0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Rebuilds each frame from its function and payload, so that frames can be compared with the bytes
// that were sent, CRC included.
std::vector<Bytes> Wire(const std::vector<Frame>& frames) {
  std::vector<Bytes> out;
  for (const auto& f : frames)
    out.push_back(BuildFrame(f.function, f.payload));
  return out;
}

// Sends the bytes through the frame reader before the model, so the wire must hold one whole frame
// with a good CRC. An empty result is also what the model's silence looks like; the expectation on
// the count tells the two apart.
Bytes AnswerTo(PanelModel& panel, const Bytes& wire) {
  const auto frames = FramesOfStream(wire);
  EXPECT_EQ(frames.size(), 1u);
  return frames.empty() ? Bytes{} : panel.Answer(frames[0]).answer;
}

TEST(PanelModel, StartsWithTheProgramsStartupLayout) {
  PanelModel panel;
  const Bytes reply = AnswerTo(panel, kReadRequest);
  ASSERT_EQ(reply.size(), 89u) << "7 + 2 x 5 x 8 bytes and the CRC";
  // The length 0x54 is 84: four bytes of settings and 80 for the forty lines. The number of
  // screens travels less one, so 0x04 stands for five.
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 7),
            (Bytes{0x80, 0x6E, 0x54, 0x00, 0x01, 0x04, 0x08}));
  const std::uint8_t codes[] = {0, 1, 2, 3, 5, 6, 7, 8};
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(reply[7 + 2 * i], 0x00);
    EXPECT_EQ(reply[8 + 2 * i], codes[i % 8]) << "line " << i;
  }
  EXPECT_EQ(FramesOfStream(reply).size(), 1u) << "the reply is a frame with a good CRC";
  EXPECT_EQ(panel.layout().At(0, 0).name, "Ua");
  // Screens and lines count from 0 here, so this is the last line of the last screen.
  EXPECT_EQ(panel.layout().At(4, 7).unit, "A");
}

// A layout is written in two frames. The names frame is answered but only held; the units frame
// completes it and puts both in force together, so a panel that gets just the first keeps its old
// layout.
TEST(PanelModel, WrittenLayoutIsReadBackAsTheProgramExpects) {
  PanelModel panel;
  const Bytes namesAck = AnswerTo(panel, kNamesFrame);
  EXPECT_FALSE(namesAck.empty());
  EXPECT_EQ(panel.layout().screens, 5) << "not in force before the units frame";
  EXPECT_FALSE(AnswerTo(panel, kUnitsFrame).empty());

  // The reply carries settings and codes but no texts: length 0x0A is four bytes of settings and
  // three lines of two. Names and units are therefore checked on the layout itself.
  EXPECT_EQ(AnswerTo(panel, kReadRequest), (Bytes{0x80, 0x6E, 0x0A, 0x02, 0x05, 0x00, 0x03, 0x00,
                                                  0x00, 0x00, 0x01, 0x00, 0x02, 0xC9, 0x3E}));
  EXPECT_EQ(panel.layout().At(0, 2).name, "Qbat");
  EXPECT_EQ(panel.layout().At(0, 2).unit, "Ah");
  EXPECT_EQ(panel.layout().seconds, 5);
}

TEST(PanelModel, RefusesWritesThatDoNotAddUp) {
  struct Case {
    const char* what;
    std::vector<Bytes> frames;
  };
  // Two units for the three lines named before them.
  const Bytes unitsTooFew = BuildFrame(0x6D, Bytes{0x02, 0x01, 0x41, 0x01, 0x56});
  // Skips start, function and length in front, and at the end drops the CRC with the last byte of
  // the payload. BuildFrame then gives the shortened payload a right length and CRC, so the reader
  // lets it through and the model has to refuse it.
  const Bytes namesCut = BuildFrame(0x6D, Bytes(kNamesFrame.begin() + 3, kNamesFrame.end() - 3));
  // The count travels less one, so 0x05 asks for six screens, here of one line each.
  const Bytes sixScreens =
      BuildFrame(0x6D, Bytes{0x01, 0x00, 0x01, 0x05, 0x01, 0, 1, 0x41, 1, 1, 0x41, 2,
                             1,    0x41, 3,    1,    0x41, 4, 1, 0x41, 5, 1, 0x41});
  const Case cases[] = {
      {"units without names", {kUnitsFrame}},
      {"units of fewer lines", {kNamesFrame, unitsTooFew}},
      {"names cut short", {namesCut, kUnitsFrame}},
      {"more screens than the panel has", {sixScreens}},
      {"unknown sub-function", {BuildFrame(0x6D, Bytes{0x07})}},
  };
  for (const auto& c : cases) {
    // A new panel for each case, so names held from one case cannot complete the units of the
    // next.
    PanelModel panel;
    const Bytes before = LayoutAnswer(panel.layout());
    // Leading frames are only fed in; the refusal is looked for at the last one. Writing i + 1 <
    // size avoids size() - 1, which would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < c.frames.size(); ++i)
      panel.Answer(FramesOfStream(c.frames[i]).at(0));
    EXPECT_TRUE(panel.Answer(FramesOfStream(c.frames.back()).at(0)).answer.empty()) << c.what;
    // Silence is not enough: the layout in force must also be the one from before the write.
    EXPECT_EQ(LayoutAnswer(panel.layout()), before) << c.what;
  }
}

// The counter is read as decimal digits, two to a byte: 0x99 0x99 is 9999, and 0x01 0x00 is 100
// where plain binary would make it 256.
TEST(PanelModel, NotesTheTestCounterAndKeepsSilent) {
  PanelModel panel;
  for (const auto& [pattern, hi, lo, value] :
       {std::tuple{0x90, 0x00, 0x01, 1}, std::tuple{0x20, 0x99, 0x99, 9999},
        std::tuple{0xB0, 0x01, 0x00, 100}}) {
    Bytes payload;
    // Forty groups of four bytes give the 160 of a full test frame.
    for (int k = 0; k < 40; ++k)
      payload.insert(payload.end(),
                     {0x9A, std::uint8_t(pattern), std::uint8_t(hi), std::uint8_t(lo)});
    const Reaction reaction = panel.Answer(Frame{kFunctionDisplayTest, payload});
    EXPECT_TRUE(reaction.answer.empty());
    ASSERT_TRUE(panel.lastTest());
    EXPECT_EQ(panel.lastTest()->value, value);
    EXPECT_EQ(panel.lastTest()->pattern, pattern);
    EXPECT_TRUE(panel.lastTest()->wellFormed);
  }
  // One panel took the three frames, so the count runs on from one to the next.
  EXPECT_EQ(panel.testFrames(), 3);
  // Round brackets make this 160 bytes of 0x9A; braces would make two bytes. The length is right
  // but the content is not, and the frame is still noted, as the cleared flag shows.
  const Bytes first = BuildFrame(kFunctionDisplayTest, Bytes(160, 0x9A));
  panel.Answer(FramesOfStream(first).at(0));
  EXPECT_FALSE(panel.lastTest()->wellFormed);
}

// The monitor's notes count bytes in English: "1 byte", never "1 bytes".
TEST(PanelModel, NotesCountBytesWithTheRightPlural) {
  PanelModel panel;
  for (const auto& [payload, note] : {
           std::pair{Bytes{0x07}, "frame of function 0x33, 1 byte: not ours, ignored"},
           std::pair{Bytes{0x07, 0x08}, "frame of function 0x33, 2 bytes: not ours, ignored"},
       }) {
    EXPECT_EQ(panel.Answer(Frame{0x33, payload}).note, note);
  }
  // A test frame of the wrong length is named as a test frame, not reported as a function that is
  // not ours.
  EXPECT_EQ(panel.Answer(Frame{kFunctionDisplayTest, Bytes{0x9A}}).note,
            "test frame of 1 byte: ignored");
}

TEST(FrameReader, FindsFramesInAnyChunkingAmongGarbage) {
  // The garbage holds 0x80 bytes, which look like the start of a frame. Read from the first of
  // them, the next two 0x80 bytes are the function and a length of 128, more than this stream of
  // 53 bytes can supply.
  const Bytes stream =
      Concat({{0x00, 0x13, 0x80, 0x80}, kNamesFrame, {0xFF, 0x80}, kUnitsFrame, kReadRequest});
  for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
    FrameReader reader;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      const auto got =
          reader.Feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
      frames.insert(frames.end(), got.begin(), got.end());
    }
    // A false start can hold real frames back until the line goes quiet, so what LineIdle releases
    // belongs to the result too.
    const auto rest = reader.LineIdle();
    frames.insert(frames.end(), rest.begin(), rest.end());
    EXPECT_EQ(Wire(frames), (std::vector<Bytes>{kNamesFrame, kUnitsFrame, kReadRequest}))
        << "chunks of " << chunk;
  }
}

TEST(FrameReader, IgnoresBadCrcAndCutFrames) {
  Bytes damaged = kNamesFrame;
  // One bit flipped inside the payload leaves start, function and length intact, so only the CRC
  // can give the frame away.
  damaged[12] ^= 0x01;
  Bytes badCrc = kReadRequest;
  badCrc.back() ^= 0xFF;
  const Bytes cut(kNamesFrame.begin(), kNamesFrame.end() - 8);

  EXPECT_EQ(Wire(FramesOfStream(Concat({damaged, kReadRequest}))),
            std::vector<Bytes>{kReadRequest});
  EXPECT_EQ(Wire(FramesOfStream(Concat({badCrc, kUnitsFrame}))), std::vector<Bytes>{kUnitsFrame});
  // A cut frame swallows what follows until the line goes quiet; then what it hid comes out.
  FrameReader reader;
  // The cut frame has 20 of its 28 bytes and the request adds six, so the reader is still two
  // short and takes the request for payload.
  EXPECT_TRUE(reader.Feed(Concat({cut, kReadRequest})).empty());
  EXPECT_TRUE(reader.HasPartialFrame());
  EXPECT_EQ(Wire(reader.LineIdle()), std::vector<Bytes>{kReadRequest});
  EXPECT_FALSE(reader.HasPartialFrame());
  // At least the 20 bytes of the cut frame are given up as belonging to no frame.
  EXPECT_GE(reader.Skipped(), cut.size());
}

TEST(FrameReader, RecoversEveryFrameFromRandomNoise) {
  // A fixed seed repeats the same stream in each run with a given library. That matters, as noise
  // that happened to form a frame with a good CRC would add one to the result.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
  Bytes stream;
  std::vector<Bytes> sent;
  for (int i = 0; i < 200; ++i) {
    // The noise can be of length zero, so some frames may follow one another directly, and
    // payloads can be empty as well.
    for (int n = length(random); n > 0; --n)
      stream.push_back(static_cast<std::uint8_t>(byte(random)));
    Bytes payload(static_cast<std::size_t>(length(random)));
    for (auto& b : payload)
      b = static_cast<std::uint8_t>(byte(random));
    sent.push_back(BuildFrame(static_cast<std::uint8_t>(byte(random)), payload));
    stream.insert(stream.end(), sent.back().begin(), sent.back().end());
  }
  EXPECT_EQ(Wire(FramesOfStream(stream)), sent);
}

TEST(PanelDisplay, ShowsNameReadingAndUnitOfEachLine) {
  const auto lines = ScreenLines(StartupLayout(), 0, 3);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].substr(0, 2), "Ua");
  EXPECT_EQ(lines[0].back(), 'V');
  EXPECT_EQ(lines[4].back(), 'A');
  const double volts = PlausibleReading("V", 0, 3);
  EXPECT_GT(volts, 200.0);
  EXPECT_LT(volts, 260.0);
  // Screens count from 0, so 5 is one past the last and gives no lines, not an error.
  EXPECT_TRUE(ScreenLines(StartupLayout(), 5, 0).empty());
}

// A name a panel receives is shown, never obeyed: a terminal sequence in it must not retitle or
// clear the terminal the panel runs in.
TEST(PanelDisplay, ShowsControlCharactersOfReceivedTextsEscaped) {
  // Texts arrive in Windows-1251 and are shown in UTF-8, so the conversion is tested along with
  // the escapes. The explicit length of 6 keeps the zero byte, at which a plain literal would end.
  const std::pair<Text, std::string> cases[] = {
      {"Ua", "Ua"},
      {"\x1b]2;owned\x07\x1b[2J", "\\x1b]2;owned\\x07\\x1b[2J"},
      {std::string("a\0b\x7f\r\n", 6), "a\\x00b\\x7f\\x0d\\x0a"},
      {"C:\\x1b", "C:\\\\x1b"},  // a backslash of its own cannot pass for an escape
      {"\xef\xf3\xf1\xf2\xee", "пусто"},
  };
  for (const auto& [received, shown] : cases)
    EXPECT_EQ(VisibleText(received), shown);

  Layout layout = StartupLayout();
  layout.entries[0].name = "\x1b[2J\x1b]0;x\x07";
  layout.entries[0].unit = "\x1b[H";
  for (const auto& line : ScreenLines(layout, 0, 0)) {
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
  }
  // The monitor's note quotes what came, escaped.
  EXPECT_EQ(ReceivedTextsAtOdds(layout),
            "1 line carries other texts than its code's; screen 1 line 1 (code 0) came as "
            "\"\\x1b[2J\\x1b]0;x\\x07\" \"\\x1b[H\", shown as \"Ua\" \"V\"");
}

// The panel puts up the face every view shares, from the family and the codes it holds: a
// received text that is not its code's is no part of it.
TEST(PanelDisplay, DrawsTheSharedFaceOfTheCodesHeld) {
  struct Case {
    const char* what;
    std::uint8_t family;
    std::vector<std::uint8_t> codes;
    // An empty unit here means that the line's end is not checked, not that the unit must be
    // empty.
    std::vector<std::string> names, units;
  };
  const Case cases[] = {
      {"battery", 2, {0, 1, 2}, {"Ibat", "Ubat", "Qbat"}, {"A", "V", "Ah"}},
      {"two-channel", 1, {34, 0, 255}, {"ETA", "Udc1", "пусто"}, {"%", "V", ""}},
      // A code the family has no parameter for came as "пусто"; the face shows its number.
      {"three-phase", 0, {29, 37, 200}, {"F", "DPF", "код 200"}, {"Hz", "", ""}},
      {"a family no converter has", 7, {0, 1, 255}, {"код 0", "код 1", "код 255"}, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Layout layout{.family = c.family, .seconds = 2, .screens = 1, .lines = 3, .entries = {}};
    // Texts that belong to no code: if one shows up on the screen, the face was drawn from what
    // was received.
    for (const auto code : c.codes)
      layout.entries.push_back({code, "Xx", "yy"});
    const auto lines = ScreenLines(layout, 0, 0);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t l = 0; l < lines.size(); ++l) {
      // Searching backwards from position 0 can match only at the start. The blank after the name
      // keeps a longer name from passing for a shorter one.
      EXPECT_EQ(lines[l].rfind(c.names[l] + " ", 0), 0u) << lines[l];
      if (!c.units[l].empty()) {
        EXPECT_EQ(lines[l].substr(lines[l].size() - c.units[l].size() - 1), " " + c.units[l])
            << lines[l];
      }
      EXPECT_EQ(lines[l].find("Xx"), std::string::npos) << lines[l];
      EXPECT_EQ(lines[l].find("yy"), std::string::npos) << lines[l];
    }
    EXPECT_NE(ReceivedTextsAtOdds(layout), "");
  }
  // An empty line has no reading; a parameter has one.
  Layout layout{.family = 2, .seconds = 5, .screens = 1, .lines = 3, .entries = {}};
  for (const std::uint8_t code : {0, 255, 1})
    layout.entries.push_back({code, "", ""});
  const auto lines = ScreenLines(layout, 0, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "пусто" + std::string(13, ' ')) << "no reading, the blank unit kept";
  // The name Ibat has no digit in it, so a digit found here must come from the reading.
  EXPECT_NE(lines[0].find_first_of("0123456789"), std::string::npos) << lines[0];
}

TEST(PanelDisplay, NotesOnlyTheTextsThatAreNotTheirCodes) {
  EXPECT_EQ(ReceivedTextsAtOdds(StartupLayout()), "") << "the program's own texts";
  Layout layout = StartupLayout();
  // Eight lines to a screen: entry 11 is 8 + 3, the fourth line of the second screen.
  layout.entries[11].unit = "kV";  // screen 2, line 4
  layout.entries[39].name = "Ix";
  // Both lines are counted but only the first is quoted, so Ix does not appear. Screens and lines
  // are numbered from 1 in the note.
  EXPECT_EQ(ReceivedTextsAtOdds(layout),
            "2 lines carry other texts than their codes'; screen 2 line 4 (code 3) came as "
            "\"Uf.cp\" \"kV\", shown as \"Uf.cp\" \"V\"");
}

}  // namespace
}  // namespace tavik::panel
