// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/com_port_option.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavik {
namespace {

// Checks both directions of the serial port option of telnet without a connection. Requests are
// built by the encoders and compared as whole wire sequences, while replies are given to the
// decoder as bare bodies, already unescaped and unframed. Each direction has a table whose rows
// carry a label, printed on a mismatch to tell which row failed.
struct Request {
  const char* what;
  Bytes bytes;
  // The complete sequence: FF FA 2C, the command, the value with its doubling, then FF F0.
  Bytes expected;
};

// 0xFF begins a telnet command, so inside a value it is sent twice or the receiver would take it
// for one. The value goes highest byte first: 19200 is 0x4B00 and becomes 00 00 4B 00. 0xFF00FFFF
// holds three such bytes, so its four bytes grow to seven: FF FF 00 FF FF FF FF.
TEST(ComPortRequests, AreSubnegotiationsWithEvery0xFFDoubled) {
  const Request table[] = {
      {"19200 baud",
       SetBaudRate(19200),
       {0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x00, 0x4B, 0x00, 0xFF, 0xF0}},
      {"baud asked", SetBaudRate(0), {0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xF0}},
      {"baud with 0xFF bytes",
       SetBaudRate(0xFF00FFFF),
       {0xFF, 0xFA, 0x2C, 0x01, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
      {"8 data bits", SetDataSize(8), {0xFF, 0xFA, 0x2C, 0x02, 0x08, 0xFF, 0xF0}},
      {"data size 0xFF", SetDataSize(0xFF), {0xFF, 0xFA, 0x2C, 0x02, 0xFF, 0xFF, 0xFF, 0xF0}},
      {"even parity", SetParity(ComPortParity::kEven), {0xFF, 0xFA, 0x2C, 0x03, 0x03, 0xFF, 0xF0}},
      {"one stop bit",
       SetStopSize(ComPortStopSize::kOne),
       {0xFF, 0xFA, 0x2C, 0x04, 0x01, 0xFF, 0xF0}},
      {"no flow control",
       SetControl(ComPortControl::kNoFlowControl),
       {0xFF, 0xFA, 0x2C, 0x05, 0x01, 0xFF, 0xF0}},
      {"DTR on", SetControl(ComPortControl::kDtrOn), {0xFF, 0xFA, 0x2C, 0x05, 0x08, 0xFF, 0xF0}},
      {"RTS on", SetControl(ComPortControl::kRtsOn), {0xFF, 0xFA, 0x2C, 0x05, 0x0B, 0xFF, 0xF0}},
      {"purge received",
       PurgeData(ComPortPurge::kReceiveBuffer),
       {0xFF, 0xFA, 0x2C, 0x0C, 0x01, 0xFF, 0xF0}},
      {"purge both", PurgeData(ComPortPurge::kBoth), {0xFF, 0xFA, 0x2C, 0x0C, 0x03, 0xFF, 0xF0}},
  };
  for (const auto& [what, bytes, expected] : table)
    EXPECT_EQ(bytes, expected) << what;
}

struct Reply {
  const char* what;
  Bytes body;  // after IAC SB COM-PORT-OPTION, 0xFF undoubled, without IAC SE
  // Empty where the decoder must refuse the body.
  std::optional<ComPortReply> reply;
};

// A reply's code is the request's plus 100, so the answer to command 0x01 comes as 0x65, and codes
// from 0x64 to 0x70 are accepted. The length must match the code exactly: four value bytes for a
// baud rate, none for suspend and resume, one for the others. Only the signature varies in length,
// and it may be empty; its text goes to the last field while the number stays 0.
TEST(DecodeComPortReply, ReadsWhatTheServerHoldsAndSkipsWhatNoServerSends) {
  using enum ComPortCommand;
  const Reply table[] = {
      // ser2net 4.3's answers, as recorded on the wire
      {"baud", {0x65, 0x00, 0x00, 0x4B, 0x00}, ComPortReply{kSetBaudRate, 19200, {}}},
      {"parity", {0x67, 0x03}, ComPortReply{kSetParity, 3, {}}},
      {"DTR asked", {0x69, 0x07}, ComPortReply{kSetControl, 7, {}}},
      {"purge", {0x70, 0x01}, ComPortReply{kPurgeData, 1, {}}},
      {"modem state", {0x6B, 0x00}, ComPortReply{kNotifyModemState, 0, {}}},
      // the rest of the codes a server sends
      {"largest baud", {0x65, 0xFF, 0xFF, 0xFF, 0xFF}, ComPortReply{kSetBaudRate, 0xFFFFFFFF, {}}},
      {"data size", {0x66, 0x08}, ComPortReply{kSetDataSize, 8, {}}},
      {"stop size", {0x68, 0x01}, ComPortReply{kSetStopSize, 1, {}}},
      {"line state", {0x6A, 0x60}, ComPortReply{kNotifyLineState, 0x60, {}}},
      {"suspend", {0x6C}, ComPortReply{kFlowControlSuspend, 0, {}}},
      {"resume", {0x6D}, ComPortReply{kFlowControlResume, 0, {}}},
      {"line mask", {0x6E, 0xFF}, ComPortReply{kSetLineStateMask, 0xFF, {}}},
      {"modem mask", {0x6F, 0x00}, ComPortReply{kSetModemStateMask, 0, {}}},
      {"signature", {0x64, 's', 'e', 'r'}, ComPortReply{kSignature, 0, {'s', 'e', 'r'}}},
      {"empty signature", {0x64}, ComPortReply{kSignature, 0, {}}},
      // what no reply looks like
      {"nothing", {}, std::nullopt},
      {"a client's command", {0x01, 0x00, 0x00, 0x4B, 0x00}, std::nullopt},
      {"below the replies", {0x63, 0x00}, std::nullopt},
      {"above the replies", {0x71, 0x00}, std::nullopt},
      {"short baud", {0x65, 0x00, 0x4B, 0x00}, std::nullopt},
      {"long baud", {0x65, 0x00, 0x00, 0x00, 0x4B, 0x00}, std::nullopt},
      {"parity without a value", {0x67}, std::nullopt},
      {"parity with two", {0x67, 0x03, 0x03}, std::nullopt},
      {"suspend with a value", {0x6C, 0x00}, std::nullopt},
  };
  for (const auto& [what, body, reply] : table)
    EXPECT_EQ(DecodeComPortReply(body), reply) << what;
}

}  // namespace
}  // namespace tavik
