// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame_description.h"

#include <cstdio>
#include <vector>

#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "text/byte_count.h"
#include "text/russian_count.h"

namespace tavik {

namespace {

// A frame: %1 what it carries, "payload 97 bytes"; %1 of the others' the function, "0x05".
constexpr Words kNamesFrame = {"кадр названий, %1", "names frame, %1"};
constexpr Words kUnitsFrame = {"кадр единиц, %1", "units frame, %1"};
constexpr Words kLayoutWriteFrame = {"кадр записи макета, %1", "layout write frame, %1"};
// Has no placeholder: the read request's payload is the same single byte each time.
constexpr Words kReadRequest = {"запрос чтения", "read request"};
constexpr Words kDisplayTestFrame = {"кадр теста индикации, %1", "display-test frame, %1"};
constexpr Words kOtherFrame = {"кадр функции %1, %2", "frame of function %1, %2"};
constexpr Words kUnnamedFrame = {"кадр, %1", "frame, %1"};  // %1 its size, "12 bytes"
constexpr Words kPayload = {"данные %1", "payload %1"};     // %1 "97 bytes"

constexpr Words kReadReply = {"ответ на чтение, %1", "read reply, %1"};
constexpr Words kWriteReply = {"ответ на запись, %1", "write reply, %1"};
constexpr Words kOtherReply = {"ответ функции %1, %2", "reply of function %1, %2"};
// %1 the size, "12 bytes"; %2 why.
constexpr Words kMalformed = {"%1 — неверный кадр: %2", "%1, not a well-formed frame: %2"};
constexpr Words kTooShort = {"слишком короткий", "too short for a frame"};
// The expected address is spelled out in the text, so it has to change together with
// kFrameAddress.
constexpr Words kWrongAddress = {"адрес %1, а не 0x80", "address %1, not 0x80"};
constexpr Words kWrongLength = {"байт длины объявляет %1", "its length byte announces %1"};
// %1 is the CRC the frame carried, %2 the one worked out from its bytes.
constexpr Words kWrongCrc = {"CRC %1, а не %2", "CRC %1, not %2"};

// %1 the baud rate; %2 the data bits, parity and stop bits, "8E1"; %3 and %4 on or off.
constexpr Words kSettings = {"%1 бод %2, DTR %3, RTS %4", "%1 baud %2, DTR %3, RTS %4"};
constexpr Words kOn = {"вкл.", "on"};
constexpr Words kOff = {"выкл.", "off"};
constexpr Words kRefused = {" (порт не принял: %1)", " (refused: %1)"};  // %1 the list
constexpr Words kBaud = {"%1 бод", "%1 baud"};
constexpr Words kDataBits = {"%1 бит данных", "%1 data bits"};  // 5 to 8: "бит" after each
// Names the parity outright instead of filling in the wanted value, so it must agree with the
// default parity of LineSettings.
constexpr Words kEvenParity = {"чётность E", "even parity"};
constexpr Words kModemLineOn = {"%1 вкл.", "%1 on"};  // %1 "DTR"

// Pads with zeros to the given digits: 5 with two digits gives "0x05". The buffer holds the
// longest text asked for here, "0x" with four digits and the terminator, seven characters in all.
std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// The unit word comes from ByteCount along with the number, so the phrase itself holds only one
// placeholder.
std::string PayloadText(std::size_t length, Language language) {
  return FillIn(In(kPayload, language), {ByteCount(length, language)});
}

std::string StopBits(int count, Language language) {
  // Russian nouns change form with the number, so all three forms are handed over for CountRu to
  // choose from.
  if (language == Language::kRussian)
    return CountRu(static_cast<std::size_t>(count), "стоповый бит", "стоповых бита",
                   "стоповых бит");
  return std::to_string(count) + " stop bit";
}

// Why the bytes are no well-formed frame; empty when they are one.
std::string Malformation(std::span<const std::uint8_t> bytes, Language language) {
  // The checks run from the outside in and the first failure is the one reported. This one has to
  // lead, since the later ones read bytes 0 and 2 and the last two.
  if (bytes.size() < kFrameOverhead)
    return std::string(In(kTooShort, language));
  if (bytes[0] != kFrameAddress)
    return FillIn(In(kWrongAddress, language), {Hex(bytes[0], 2)});
  // The length byte counts the payload alone, so a value of 8 announces 13 bytes.
  const std::size_t announced = bytes[2] + kFrameOverhead;
  if (announced != bytes.size())
    return FillIn(In(kWrongLength, language), {ByteCount(announced, language)});
  // The announced and actual sizes agree by now, so the last two bytes are where the CRC belongs.
  const std::size_t body = bytes.size() - 2;
  const std::uint16_t crc = Crc16(bytes.first(body));
  const std::uint16_t carried = static_cast<std::uint16_t>(bytes[body] | bytes[body + 1] << 8);
  if (crc != carried)
    return FillIn(In(kWrongCrc, language), {Hex(carried, 4), Hex(crc, 4)});
  return {};
}

}  // namespace

std::string DescribeSentFrame(std::span<const std::uint8_t> frame, Language language) {
  // When the frame is not well-formed its function and length bytes mean nothing certain, so only
  // the size is told.
  if (!Malformation(frame, language).empty() || frame.size() < 2)
    return FillIn(In(kUnnamedFrame, language), {ByteCount(frame.size(), language)});
  const std::size_t length = frame[2];
  // With an empty payload, byte 3 is already the CRC's low byte. Taking 0 instead keeps it from
  // being mistaken for a sub-function, and a layout write then gets the general wording.
  const std::uint8_t first = length > 0 ? frame[3] : 0;
  const std::string payload = PayloadText(length, language);
  // Names and units share one function code, so the layout write case is split further by the
  // payload's first byte.
  switch (frame[1]) {
    case kFunctionLayoutWrite:
      if (first == kNamesSubfunction)
        return FillIn(In(kNamesFrame, language), {payload});
      if (first == kUnitsSubfunction)
        return FillIn(In(kUnitsFrame, language), {payload});
      return FillIn(In(kLayoutWriteFrame, language), {payload});
    case kFunctionLayoutRead:
      return std::string(In(kReadRequest, language));
    case kFunctionDisplayTest:
      return FillIn(In(kDisplayTestFrame, language), {payload});
    default:
      return FillIn(In(kOtherFrame, language), {Hex(frame[1], 2), payload});
  }
}

std::string DescribeReply(std::span<const std::uint8_t> bytes, Language language) {
  // The reason doubles as the test: an empty one means that bytes 1 and 2 exist and the length
  // byte matches the size.
  const std::string why = Malformation(bytes, language);
  if (!why.empty())
    return FillIn(In(kMalformed, language), {ByteCount(bytes.size(), language), why});
  const std::string payload = PayloadText(bytes[2], language);
  // Replies to the names frame and to the units frame are worded alike, as the function code does
  // not tell them apart.
  switch (bytes[1]) {
    case kFunctionLayoutRead:
      return FillIn(In(kReadReply, language), {payload});
    case kFunctionLayoutWrite:
      return FillIn(In(kWriteReply, language), {payload});
    default:
      return FillIn(In(kOtherReply, language), {Hex(bytes[1], 2), payload});
  }
}

std::string DescribeLine(const SerialPort& port, Language language) {
  // A port may have no settings to report; its own wording then stands in for them.
  const auto reported = port.Settings();
  return reported ? DescribeSettings(*reported, language)
                  : std::string(In(port.Wording().lineNotReported, language));
}

std::string DescribeSettings(const LineSettings& accepted, Language language) {
  // Default-constructed on purpose: the member defaults of LineSettings are the settings the
  // accepted ones are measured against.
  const LineSettings wanted;
  const auto onOff = [language](bool on) { return In(on ? kOn : kOff, language); };
  // Starting from a string makes each + join text, so 8, E and 1 become "8E1".
  const std::string frameBits =
      std::to_string(accepted.dataBits) + accepted.parity + std::to_string(accepted.stopBits);
  std::string text = FillIn(In(kSettings, language), {std::to_string(accepted.baud), frameBits,
                                                      onOff(accepted.dtr), onOff(accepted.rts)});
  // The text above already shows what the port accepted, so each entry here names the wanted value
  // instead: a port left at no parity is listed under "even parity".
  std::vector<std::string> refused;
  if (accepted.baud != wanted.baud)
    refused.push_back(FillIn(In(kBaud, language), {std::to_string(wanted.baud)}));
  if (accepted.dataBits != wanted.dataBits)
    refused.push_back(FillIn(In(kDataBits, language), {std::to_string(wanted.dataBits)}));
  if (accepted.parity != wanted.parity)
    refused.push_back(std::string(In(kEvenParity, language)));
  if (accepted.stopBits != wanted.stopBits)
    refused.push_back(StopBits(wanted.stopBits, language));
  // The entries for DTR and RTS can only say "on", so they rely on LineSettings wanting both lines
  // on.
  if (accepted.dtr != wanted.dtr)
    refused.push_back(FillIn(In(kModemLineOn, language), {"DTR"}));
  if (accepted.rts != wanted.rts)
    refused.push_back(FillIn(In(kModemLineOn, language), {"RTS"}));
  if (refused.empty())
    return text;
  // A port running 8N2 where 8E1 is wanted gives "even parity, 1 stop bit".
  std::string list;
  for (std::size_t i = 0; i < refused.size(); ++i)
    list += (i == 0 ? "" : ", ") + refused[i];
  // The phrase brings its own leading space and brackets, so a port that refused nothing gets the
  // plain text without them.
  return text + FillIn(In(kRefused, language), {list});
}

}  // namespace tavik
