// SPDX-License-Identifier: GPL-3.0-or-later
// The capture of an exchange's frames as a pcapng file: its bytes exactly, and which entries of a
// traced exchange become packets, on which interface, with which direction.
#include "protocol/frame_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;
using testing::Hex;

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Builds a 32-bit value from four little-endian bytes by starting at the highest one: 28 00 00 00
// gives 0x28, or 40. The cast to an unsigned byte keeps a char of 0x80 or more from being
// sign-extended over the bits already gathered. The caller must leave four bytes from `at`.
std::uint32_t Word(const std::string& file, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
  return value;
}

// What a reader of the file finds: each block's type, and for a packet its interface, time,
// direction flags and bytes; for an interface its link type and name.
struct Block {
  std::uint32_t type = 0;
  std::uint32_t interface = 0;
  std::uint64_t micros = 0;
  std::uint32_t flags = 0;
  Bytes data;
  std::uint16_t linkType = 0;
  std::string name;
  std::string description;
};

// Walks the blocks by their own length fields and decodes only the three layouts these tests meet;
// a type other than 1 or 6 is treated as a section header. The EXPECT checks inside report a
// malformed file but do not stop the walk.
std::vector<Block> Read(const std::string& file) {
  std::vector<Block> blocks;
  std::size_t at = 0;
  // Twelve bytes is the smallest block: type, length and the repeated length.
  while (at + 12 <= file.size()) {
    Block block;
    block.type = Word(file, at);
    const std::uint32_t total = Word(file, at + 4);
    EXPECT_EQ(total % 4, 0u);
    // The total counts the whole block, both length words included, so the closing copy is its
    // last four bytes.
    EXPECT_EQ(Word(file, at + total - 4), total) << "the length closes the block";
    std::size_t options = at + 8;
    if (block.type == 1) {
      block.linkType = static_cast<std::uint16_t>(Word(file, at + 8) & 0xFFFF);
      options = at + 16;
    } else if (block.type == 6) {
      block.interface = Word(file, at + 8);
      // The timestamp is stored as two words with the high half first, although each word is
      // itself little-endian.
      block.micros = std::uint64_t{Word(file, at + 12)} << 32 | Word(file, at + 16);
      const std::uint32_t length = Word(file, at + 20);
      EXPECT_EQ(Word(file, at + 24), length);
      block.data = BytesOf(file.substr(at + 28, length));
      // Packet data is padded to a multiple of four, and the padding is not in the length: 6 bytes
      // of data put the options 8 bytes on.
      options = at + 28 + (length + 3) / 4 * 4;
    } else {
      // The section header's fixed part is 24 bytes: type, length, byte-order magic, version and
      // an eight-byte section length.
      options = at + 24;
    }
    // The last four bytes of the block are the closing length, so an option head must end before
    // them.
    while (options + 4 <= at + total - 4) {
      // One word holds both halves of the option head: 02 00 04 00 reads as 0x00040002, which is
      // code 2 with length 4.
      const std::uint32_t head = Word(file, options);
      const std::uint16_t code = head & 0xFFFF;
      const std::uint16_t length = static_cast<std::uint16_t>(head >> 16);
      if (code == 0)
        break;
      // Option codes mean different things in different blocks: code 2 is the flags word in a
      // packet but the name in an interface.
      if (block.type == 6 && code == 2)
        block.flags = Word(file, options + 4);
      if (block.type == 1 && code == 2)
        block.name = file.substr(options + 4, length);
      if (block.type == 1 && code == 3)
        block.description = file.substr(options + 4, length);
      // The step is the four-byte head plus the padded value: a 7-byte description moves on by 12.
      options += 4 + (length + 3u) / 4 * 4;
    }
    blocks.push_back(block);
    at += total;
  }
  EXPECT_EQ(at, file.size()) << "nothing after the last block";
  return blocks;
}

// Pins the layout byte for byte, without the help of Read. The time of 1000002 microseconds is
// 0x000F4242, hence 42 42 0F 00 in the low word. The entry's note, "read request", leaves no trace
// in the file.
TEST(FrameCapture, OneRequestIsTheseBytes) {
  FrameCapture capture("x");
  capture.Take({system_clock::time_point(microseconds(1000002)),
                TraceEntry::Direction::kSent,
                Hex("80 6E 01 00 49 A9"),
                {"", "read request"}},
               "p1");
  EXPECT_EQ(BytesOf(capture.Pcapng()),
            Hex(
                // section header: byte-order magic, version 1.0, no section length,
                // shb_userappl "x", end of options
                "0A 0D 0D 0A 28 00 00 00 4D 3C 2B 1A 01 00 00 00 FF FF FF FF FF FF FF FF"
                "04 00 01 00 78 00 00 00 00 00 00 00 28 00 00 00"
                // interface: USER0, no snapshot length, if_name "p1", if_description "x on p1"
                "01 00 00 00 2C 00 00 00 93 00 00 00 00 00 00 00 02 00 02 00 70 31 00 00"
                "03 00 07 00 78 20 6F 6E 20 70 31 00 00 00 00 00 2C 00 00 00"
                // packet: interface 0, 1.000002 s, 6 bytes padded to 8, flags outbound
                "06 00 00 00 34 00 00 00 00 00 00 00 00 00 00 00 42 42 0F 00 06 00 00 00"
                "06 00 00 00 80 6E 01 00 49 A9 00 00 02 00 04 00 02 00 00 00 00 00 00 00"
                "34 00 00 00"));
}

TEST(FrameCapture, FramesAndRepliesAreTakenOnTheirPortsAndNothingElse) {
  // 2026-12-17 09:30:01.123456 UTC: more microseconds than 32 bits hold.
  const auto morning = system_clock::from_time_t(1797499801) + microseconds(123456);
  const std::uint64_t morningMicros = 1797499801ull * 1000000 + 123456;
  FrameCapture capture("tavik-cli 0.1.0");
  const auto at = [&morning](int step) { return morning + microseconds(step); };
  capture.Take({at(0), TraceEntry::Direction::kEvent, {}, {"", "open /dev/ttyUSB0"}},
               "/dev/ttyUSB0");
  // Received bytes whose entry has its last field set make no packet, unlike the plain received
  // entry at step 3.
  capture.Take({at(1), TraceEntry::Direction::kReceived, Hex("15 15"), {}, true}, "/dev/ttyUSB0");
  capture.Take({at(2), TraceEntry::Direction::kSent, Hex("80 6E 01 00 49 A9"), {}}, "/dev/ttyUSB0");
  // Three bytes are no complete frame, yet they become a packet: the capture records what was on
  // the line without checking it.
  capture.Take({at(3), TraceEntry::Direction::kReceived, Hex("80 6E 05"), {}}, "/dev/ttyUSB0");
  capture.Take({at(4), TraceEntry::Direction::kSent, Hex("80 04 00 C1 F0"), {}},
               "socket://panel:4001");
  // Going back to the first port must reuse interface 0 and not open a third one.
  capture.Take({at(5), TraceEntry::Direction::kReceived, Hex("AA BB CC DD EE"), {}},
               "/dev/ttyUSB0");
  EXPECT_EQ(capture.Packets(), 4u);

  const auto blocks = Read(capture.Pcapng());
  // One section header, two interfaces and four packets. Both interfaces stand before the first
  // packet, even though the second port is first used after two packets of the first.
  ASSERT_EQ(blocks.size(), 7u);
  EXPECT_EQ(blocks[0].type, 0x0A0D0D0Au);
  ASSERT_EQ(blocks[1].type, 1u);
  EXPECT_EQ(blocks[1].linkType, kCaptureLinkType);
  EXPECT_EQ(blocks[1].name, "/dev/ttyUSB0");
  EXPECT_EQ(blocks[1].description, "tavik-cli 0.1.0 on /dev/ttyUSB0");
  ASSERT_EQ(blocks[2].type, 1u);
  EXPECT_EQ(blocks[2].name, "socket://panel:4001");
  EXPECT_EQ(blocks[2].description, "tavik-cli 0.1.0 on socket://panel:4001");
  struct Expected {
    std::uint32_t interface;
    // Microseconds after `morning`, the same number that was given to `at` when the entry was
    // taken.
    int step;
    std::uint32_t flags;  // 2 outbound, 1 inbound
    Bytes data;
  };
  const Expected expected[] = {
      {0, 2, 2, Hex("80 6E 01 00 49 A9")},
      {0, 3, 1, Hex("80 6E 05")},
      {1, 4, 2, Hex("80 04 00 C1 F0")},
      {0, 5, 1, Hex("AA BB CC DD EE")},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Block& packet = blocks[3 + i];
    SCOPED_TRACE(i);
    EXPECT_EQ(packet.type, 6u);
    EXPECT_EQ(packet.interface, expected[i].interface);
    EXPECT_EQ(packet.micros, morningMicros + static_cast<std::uint64_t>(expected[i].step));
    EXPECT_EQ(packet.flags, expected[i].flags);
    EXPECT_EQ(packet.data, expected[i].data);
  }
}

// Runs a real read over a fake line, so that the entries come from the traced port and not from
// the test.
TEST(FrameCapture, FollowsATracedReadBesideTheTrace) {
  auto line = std::make_shared<testing::FakeLine>();
  const Bytes reply = BuildFrame(kFunctionLayoutRead, Hex("0A 00 05 00 03 00 00"));
  line->Queue(Hex("15 15"));  // thrown away before the request: no reply, no packet
  // The reply is queued as soon as the request is written, after the waiting bytes have been
  // dropped, so only the reply is left to read.
  line->onWrite = [&reply](testing::FakeLine& l, const Bytes&) { l.Queue(reply); };
  ExchangeLog log;
  int traced = 0;
  log.onEntry = [&traced](const TraceEntry& entry) {
    ++traced;
    EXPECT_EQ(entry.port, "/dev/ttyUSB0") << "each entry names the port it is about";
  };
  FrameCapture capture("test");
  // Follow comes after the test's own handler is set and must keep calling it; the count of six
  // below would fail if it replaced the handler.
  capture.Follow(log, "/dev/ttyUSB0");
  {
    // The port is destroyed at the end of this scope, before the count and the file are looked at.
    auto port = TracePort(std::make_unique<testing::FakePort>(line), "/dev/ttyUSB0", log);
    testing::FakeClock clock;
    Bytes tx, rx;
    ASSERT_TRUE(RequestLayout(*port, clock, tx, rx));
  }
  EXPECT_EQ(traced, 6) << "the trace still gets every entry";
  const auto blocks = Read(capture.Pcapng());
  // A section header, one interface, the request and the reply.
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[2].data, Hex("80 6E 01 00 49 A9"));
  EXPECT_EQ(blocks[2].flags, 2u);
  EXPECT_EQ(blocks[3].data, reply);
  EXPECT_EQ(blocks[3].flags, 1u);
}

}  // namespace
}  // namespace tavik
