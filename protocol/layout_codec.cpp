// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/layout_codec.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <vector>

#include "layout/line_texts.h"
#include "protocol/frame.h"

namespace tavik {

namespace {

// Checks a panel layout, turns it into the payloads of the two write frames, takes a read reply
// apart into a layout, and makes the display-test payloads. CheckLayout has to pass before
// NamesPayload or UnitsPayload is called, because both use lookups whose results they take as
// present. The two payloads walk the lines in the same order, and since a unit is sent without its
// code, that order alone ties it to its line. Nothing is kept between calls: the test's counter
// and pattern are passed in and their successors returned.
constexpr std::size_t kNamesHeader = 5;  // sub-function, family, time, screens - 1, lines
constexpr std::size_t kReplyHeader = 7;  // address, function, length, family, time, screens, lines

void AppendText(Bytes& out, std::string_view text) {
  // One byte holds the length. A name from a checked layout fits, since the whole names payload is
  // at most 250 bytes.
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Calls `visit(screen, line, texts)` for every line in force, screen by screen.
void ForEachLine(const PanelLayout& layout,
                 const std::function<void(int, int, const LineTexts&)>& visit) {
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      const auto code = layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      const auto texts = TextsOfCode(layout.converter, code);
      assert(texts && "the layout must pass CheckLayout first");
      visit(s, l, *texts);
    }
  }
}

ConverterFamily FamilyOf(const PanelLayout& layout) {
  const auto family = FamilyOfConverter(layout.converter);
  assert(family && "the layout must pass CheckLayout first");
  return *family;
}

}  // namespace

std::optional<LayoutProblem> CheckLayout(const PanelLayout& layout) {
  using Kind = LayoutProblem::Kind;
  if (!FamilyOfConverter(layout.converter))
    return LayoutProblem{.kind = Kind::kNoConverter};
  if (layout.time < kMinTime || layout.time > kMaxTime) {
    return LayoutProblem{.kind = Kind::kTimeOutOfRange};
  }
  // Both counts are checked before the loops below index the codes with them.
  if (layout.screens < 1 || layout.screens > kMaxScreens) {
    return LayoutProblem{.kind = Kind::kScreensOutOfRange};
  }
  if (layout.lines != 3 && layout.lines != kMaxLines) {
    return LayoutProblem{.kind = Kind::kLinesOutOfRange};
  }
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      const auto code = layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
      if (!OfferedItem(layout.converter, code)) {
        return LayoutProblem{
            .kind = Kind::kParameterNotOffered, .screen = s, .line = l, .code = code};
      }
    }
  }

  // Sizes are gathered only now, because ForEachLine needs every code to have passed the loop
  // above.
  std::vector<std::size_t> entrySizes;
  std::size_t payload = kNamesHeader;
  ForEachLine(layout, [&](int, int, const LineTexts& texts) {
    // The 2 is the code and the length byte. Five screens of eight lines spend 5 + 40 * 2 = 85
    // bytes before any text, leaving 165 for the names.
    entrySizes.push_back(2 + texts.name.size());
    payload += entrySizes.back();
  });
  if (payload <= kMaxPayload)
    return std::nullopt;

  // The fewest lines to drop: the biggest entries first.
  LayoutProblem problem{.kind = Kind::kNamesTooLong, .excessBytes = payload - kMaxPayload};
  // With 15 bytes too many and entries of 12, 10 and 8, the first frees 12 and the second makes it
  // 22, so two lines are to go.
  std::sort(entrySizes.begin(), entrySizes.end(), std::greater<>());
  std::size_t freed = 0;
  for (const auto size : entrySizes) {
    if (freed >= problem.excessBytes)
      break;
    freed += size;
    ++problem.linesToDrop;
  }
  return problem;
}

Bytes NamesPayload(const PanelLayout& layout) {
  const auto family = FamilyOf(layout);
  // Screens go out as one less than their number; DecodeReadReply adds the one back.
  Bytes out = {
      kNamesSubfunction, static_cast<std::uint8_t>(family), static_cast<std::uint8_t>(layout.time),
      static_cast<std::uint8_t>(layout.screens - 1), static_cast<std::uint8_t>(layout.lines)};
  ForEachLine(layout, [&](int s, int l, const LineTexts& texts) {
    out.push_back(layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)]);
    AppendText(out, texts.name);
  });
  return out;
}

Bytes UnitsPayload(const PanelLayout& layout) {
  Bytes out = {kUnitsSubfunction};
  ForEachLine(layout, [&](int, int, const LineTexts& texts) { AppendText(out, texts.unit); });
  return out;
}

Bytes ReadRequestPayload() {
  return Bytes{0x00};
}

PanelLayout LayoutOfReply(const ReadReply& reply) {
  PanelLayout layout;
  layout.converter = ConverterOfFamily(reply.family).value_or(-1);
  layout.time = reply.time;
  layout.screens = reply.screens;
  // Takes the count the codes were read with, as the reply's own line count may be absent.
  layout.lines = reply.codeLines;
  layout.codes = reply.codes;
  return layout;
}

DecodedReply DecodeReadReply(std::span<const std::uint8_t> bytes, int linesInForce) {
  // Makes sure the header bytes read below, up to index 6, exist.
  if (bytes.size() < kReplyHeader)
    return {.problem = ReadProblem::kTooShort};
  ReadReply reply;
  reply.family = bytes[3];
  reply.time = bytes[4];
  // The byte is one less than the number of screens, so 4 is the highest accepted and means five.
  if (bytes[5] >= kMaxScreens)
    return {.problem = ReadProblem::kTooManyScreens};
  reply.screens = bytes[5] + 1;
  if (bytes[6] == 3 || bytes[6] == kMaxLines)
    reply.lines = bytes[6];
  reply.codeLines = reply.lines.value_or(linesInForce);
  // Matters for the caller's linesInForce, which has not been checked yet; a count from the reply
  // is already 3 or 8.
  if (reply.codeLines < 0 || reply.codeLines > kMaxLines)
    return {.problem = ReadProblem::kTooShort};

  const std::size_t needed =
      kReplyHeader + 2 * static_cast<std::size_t>(reply.screens * reply.codeLines);
  // Five screens of eight lines need 7 + 2 * 40 = 87 bytes. Bytes beyond that, such as the CRC,
  // are allowed and ignored.
  if (bytes.size() < needed)
    return {.problem = ReadProblem::kTooShort};
  std::size_t at = kReplyHeader;
  for (int s = 0; s < reply.screens; ++s) {
    for (int l = 0; l < reply.codeLines; ++l) {
      reply.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] = bytes[at + 1];
      at += 2;
    }
  }
  return {.reply = reply};
}

std::uint8_t Bcd(std::uint8_t value) {
  // 47 becomes 4 * 16 + 7 = 71, which is 0x47.
  return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

TestCounter NextCounter(TestCounter counter) {
  // The low half carries into the high one: 12 and 99 become 13 and 0, and 99 and 99 start again
  // from zero.
  if (++counter.lo > 99) {
    counter.lo = 0;
    if (++counter.hi > 99)
      counter.hi = 0;
  }
  return counter;
}

std::uint8_t NextPattern(std::uint8_t pattern) {
  // The cast drops the carry, so 0x90 is followed by 0x20; the pattern repeats after 16 steps.
  return static_cast<std::uint8_t>(pattern + 0x90);
}

Bytes TestPayload(std::uint8_t pattern, TestCounter counter) {
  Bytes out;
  // 160 bytes, which with the frame's overhead make 165.
  out.reserve(4 * kTestGroups);
  for (int group = 0; group < kTestGroups; ++group) {
    // Every group in a frame is identical; a counter of 12 and 34 goes out as 0x12 0x34.
    out.insert(out.end(), {kTestGroupMark, pattern, Bcd(counter.hi), Bcd(counter.lo)});
  }
  return out;
}

}  // namespace tavik
