// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/panel/panel_model.h"

#include <cstdio>
#include <iterator>

#include "layout/catalogue.h"
#include "protocol/frame.h"
#include "text/byte_count.h"

namespace tavik::panel {

namespace {

// Plays the panel's side of the exchange: each frame becomes a Reaction holding the answer's
// bytes, if any, and a note for the monitor. A layout is written in two steps: a names frame is
// parsed and held in names_, and the units frame after it completes a copy that replaces layout_.
// Reads are answered from layout_, and display tests only update the last counter and its count. A
// refused or ignored frame gets an empty answer and leaves the held state as it was.
constexpr std::uint8_t kNamesFrame = 0x01;
constexpr std::uint8_t kUnitsFrame = 0x02;
constexpr std::size_t kTestGroups = 40;
constexpr std::uint8_t kTestMarker = 0x9A;
constexpr int kStartupScreens = 5;
constexpr int kMaxScreensShown = 5;
constexpr int kMaxLinesShown = 8;
// Every screen at start-up: Ua Ub Uc Uf.cp Ia Ib Ic Icp.
constexpr std::uint8_t kStartupCodes[] = {0, 1, 2, 3, 5, 6, 7, 8};

// Reads a payload front to back; any read past its end marks it bad.
class PayloadReader {
 public:
  // Only a reference is kept, so the payload must outlive the reader.
  explicit PayloadReader(const Bytes& bytes) : bytes_(bytes) {}
  std::uint8_t Byte() {
    if (at_ >= bytes_.size()) {
      bad_ = true;
      return 0;
    }
    return bytes_[at_++];
  }
  Text CountedText() {
    const std::size_t n = Byte();
    // bad_ is tested first because a failed Byte() returns 0, which would otherwise pass for an
    // empty text. at_ never exceeds the size, so the subtraction cannot wrap: with 03 41 42, n is
    // 3 but 2 bytes remain, and the payload is bad.
    if (bad_ || bytes_.size() - at_ < n) {
      bad_ = true;
      return {};
    }
    Text text(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return text;
  }
  // Bytes left over count against the payload just as missing ones do.
  bool WholeAndGood() const { return !bad_ && at_ == bytes_.size(); }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
  bool bad_ = false;
};

Bytes Ack(std::uint8_t function, std::uint8_t sub) {
  const std::uint8_t payload[] = {sub};
  return BuildFrame(function, payload);
}

// Cuts the text at 159 characters; the arguments must match the format's conversions.
std::string Format(const char* format, auto... args) {
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// Reads two decimal digits from one byte: 0x42 gives 42. A digit above 9 still yields a number
// (0x1A gives 20) but clears `ok`, which is never set back, so one flag can serve several calls.
int FromBcd(std::uint8_t bcd, bool& ok) {
  const int tens = bcd >> 4, units = bcd & 0x0F;
  if (tens > 9 || units > 9)
    ok = false;
  return tens * 10 + units;
}

}  // namespace

Layout StartupLayout() {
  Layout layout;
  layout.family = static_cast<std::uint8_t>(ConverterFamily::kThreePhase);
  layout.seconds = 1;
  layout.screens = kStartupScreens;
  layout.lines = static_cast<int>(std::size(kStartupCodes));
  const auto names = NamesOf(ConverterFamily::kThreePhase);
  const auto units = UnitsOf(ConverterFamily::kThreePhase);
  layout.entries.reserve(static_cast<std::size_t>(layout.screens * layout.lines));
  // Entries lie screen by screen, line by line; the same eight codes on five screens make 40.
  for (int s = 0; s < layout.screens; ++s) {
    for (const std::uint8_t code : kStartupCodes) {
      const auto item = static_cast<std::size_t>(ItemOfCode(ConverterFamily::kThreePhase, code));
      layout.entries.push_back({code, Text(names[item]), Text(units[item])});
    }
  }
  return layout;
}

// Reduces a layout to what the face is drawn from: codes without the received texts. A family that
// matches no converter becomes -1. The codes are stored by screen and line without a check here,
// so the layout must already be within the limits OnWrite enforces.
PanelLayout InForce(const Layout& layout) {
  PanelLayout shown;
  shown.converter = ConverterOfFamily(layout.family).value_or(-1);
  shown.time = layout.seconds;
  shown.screens = layout.screens;
  shown.lines = layout.lines;
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l)
      shown.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] = layout.At(s, l).code;
  }
  return shown;
}

Bytes LayoutAnswer(const Layout& layout) {
  // Screens travel as their number less one, the reverse of the +1 in OnWrite: five go out as 4.
  // The start-up layout makes 4 + 2 * 40 = 84 payload bytes.
  Bytes payload{layout.family, layout.seconds, static_cast<std::uint8_t>(layout.screens - 1),
                static_cast<std::uint8_t>(layout.lines)};
  payload.reserve(payload.size() + 2 * layout.entries.size());
  for (const auto& entry : layout.entries) {
    payload.push_back(0x00);
    payload.push_back(entry.code);
  }
  return BuildFrame(kFunctionLayoutRead, payload);
}

Reaction PanelModel::Answer(const Frame& frame) {
  switch (frame.function) {
    case kFunctionLayoutWrite:
      return OnWrite(frame.payload);
    case kFunctionLayoutRead:
      return OnRead(frame.payload);
    case kFunctionDisplayTest:
      return OnTest(frame.payload);
    default:
      return {{},
              Format("frame of function 0x%02X, %s: not ours, ignored", frame.function,
                     ByteCount(frame.payload.size()).c_str())};
  }
}

Reaction PanelModel::OnWrite(const Bytes& payload) {
  PayloadReader in(payload);
  const std::uint8_t sub = in.Byte();
  if (sub == kNamesFrame) {
    Layout names;
    names.family = in.Byte();
    names.seconds = in.Byte();
    // The sum is an int, so 0xFF becomes 256 and is refused below instead of wrapping to 0.
    names.screens = in.Byte() + 1;
    names.lines = in.Byte();
    // Checked before the entries are read, which bounds the loop below to 40 whatever the frame
    // claims.
    if (names.screens > kMaxScreensShown || names.lines < 1 || names.lines > kMaxLinesShown) {
      return {
          {},
          Format("names frame with %d screens of %d lines: refused", names.screens, names.lines)};
    }
    // A short payload does not stop the loop: the reader stays bad, further entries are thrown
    // away with `names`, and one check after the loop decides.
    for (int i = 0; i < names.screens * names.lines; ++i) {
      LineEntry entry;
      entry.code = in.Byte();
      entry.name = in.CountedText();
      names.entries.push_back(std::move(entry));
    }
    if (!in.WholeAndGood())
      return {
          {},
          Format("names frame of %s does not add up: refused", ByteCount(payload.size()).c_str())};
    const auto note = Format("names frame: family %d, %d s, %d screens of %d lines", names.family,
                             names.seconds, names.screens, names.lines);
    // Replaces any names still waiting for their units; layout_ stays in force until those arrive.
    names_ = std::move(names);
    return {Ack(kFunctionLayoutWrite, kNamesFrame), note};
  }
  if (sub == kUnitsFrame) {
    if (!names_)
      return {{}, "units frame without a names frame before it: refused"};
    // Worked on as a copy, so that a refused units frame leaves names_ in place and another units
    // frame can still complete it.
    Layout layout = *names_;
    // Units carry no codes of their own and are matched to the names purely by order.
    for (auto& entry : layout.entries)
      entry.unit = in.CountedText();
    if (!in.WholeAndGood())
      return {{},
              Format("units frame of %s does not match the names: refused",
                     ByteCount(payload.size()).c_str())};
    layout_ = std::move(layout);
    names_.reset();
    return {Ack(kFunctionLayoutWrite, kUnitsFrame), "units frame: layout stored", true};
  }
  return {{}, Format("write frame with sub-function 0x%02X: refused", sub)};
}

Reaction PanelModel::OnRead(const Bytes& payload) {
  if (payload != Bytes{0x00})
    return {{}, "read request with an unknown payload: ignored"};
  Bytes reply = LayoutAnswer(layout_);
  // The size is taken before the reply is moved into the reaction.
  auto note = Format("read request: the layout is the answer, %zu bytes", reply.size());
  return {std::move(reply), std::move(note)};
}

Reaction PanelModel::OnTest(const Bytes& payload) {
  // Exactly 40 groups of 4 bytes, 160 in all, which also makes the fixed indexes below valid.
  if (payload.size() != kTestGroups * 4)
    return {{}, Format("test frame of %s: ignored", ByteCount(payload.size()).c_str())};
  ShownCounter test;
  test.pattern = payload[1];
  // Two bytes of two digits each, the higher pair first: 0x12 0x34 gives 1234.
  test.value = FromBcd(payload[2], test.wellFormed) * 100 + FromBcd(payload[3], test.wellFormed);
  // Every group must repeat the first one; group 0 is included so that its marker is checked too.
  for (std::size_t g = 0; g < kTestGroups; ++g) {
    const std::uint8_t* group = payload.data() + g * 4;
    if (group[0] != kTestMarker || group[1] != payload[1] || group[2] != payload[2] ||
        group[3] != payload[3]) {
      test.wellFormed = false;
    }
  }
  // A malformed test of the right size is kept as well, with wellFormed false, so the display can
  // say so.
  lastTest_ = test;
  ++testFrames_;
  return {{},
          Format("test frame: counter %04d, pattern %02X%s", test.value, test.pattern,
                 test.wellFormed ? "" : " (groups disagree or bad digits)")};
}

}  // namespace tavik::panel
