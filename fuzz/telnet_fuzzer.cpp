// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from an RFC 2217 server into the client's Telnet codec: the first byte says where to
// cut the rest into chunks. Whole, byte by byte or in those chunks, the codec reads the same
// data, requests, replies and answers; it never gives more data than came, nor owes more answers
// than it was asked for; and data or a reply it escaped itself comes back as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "transports/network/telnet_codec.h"
#include "transports/network/telnet_protocol.h"

namespace {

using tavik::Bytes;
using tavik::TelnetCodec;
using tavik::TelnetEvent;

struct Read {
  Bytes data;
  std::vector<TelnetEvent> events;
  Bytes outgoing;
  friend bool operator==(const Read&, const Read&) = default;
};

void Take(TelnetCodec& codec, Read& read) {
  const Bytes data = codec.TakeData();
  read.data.insert(read.data.end(), data.begin(), data.end());
  for (TelnetEvent& event : codec.TakeEvents())
    read.events.push_back(event);
  const Bytes outgoing = codec.TakeOutgoing();
  read.outgoing.insert(read.outgoing.end(), outgoing.begin(), outgoing.end());
}

// The stream whole (`longest` 0) or in chunks of 1 to `longest` bytes, their lengths drawn from
// a small generator seeded by `seed`, whose lowest bit also says whether the client asked first.
// What came is taken after some chunks only: after each, the allocations would set the pace.
Read ReadInChunks(std::span<const std::uint8_t> stream, std::uint8_t seed, std::size_t longest) {
  TelnetCodec codec;
  if (seed & 1)
    codec.Start();
  Read read;
  std::uint32_t state = seed * 2654435761u + 1;
  while (!stream.empty()) {
    state = state * 1664525u + 1013904223u;
    const std::size_t size =
        longest == 0 ? stream.size()
                     : std::min<std::size_t>(stream.size(), 1 + (state >> 16) % longest);
    codec.Feed(stream.first(size));
    if ((state >> 8) % 8 == 0)
      Take(codec, read);
    stream = stream.subspan(size);
  }
  Take(codec, read);
  return read;
}

void CheckEscapedDataComesBack(std::span<const std::uint8_t> data) {
  using namespace tavik::telnet;
  TelnetCodec codec;
  const std::uint8_t binary[] = {kIac, kWill, kBinary};
  codec.Feed(binary);
  codec.TakeEvents();
  codec.Feed(tavik::EscapeData(data));
  FUZZ_REQUIRE(codec.TakeData() == Bytes(data.begin(), data.end()));
  FUZZ_REQUIRE(codec.TakeEvents().empty());
  FUZZ_REQUIRE(codec.TakeOutgoing() == Bytes({kIac, kDo, kBinary}));
}

// A subnegotiation built as a request carries any body through; read back as a reply, it is
// the reply its body decodes to, or nothing.
void CheckSubnegotiationComesBack(std::span<const std::uint8_t> body) {
  if (body.empty() || body.size() + 1 > tavik::kMaxSubnegotiation)
    return;
  TelnetCodec codec;
  codec.Feed(tavik::ComPortRequest(static_cast<tavik::ComPortCommand>(body[0]), body.subspan(1)));
  const std::vector<TelnetEvent> events = codec.TakeEvents();
  const auto reply = tavik::DecodeComPortReply(body);
  FUZZ_REQUIRE(events.size() == (reply ? 1u : 0u));
  if (reply)
    FUZZ_REQUIRE(std::get<tavik::ComPortReply>(events[0]) == *reply);
  FUZZ_REQUIRE(codec.TakeData().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t seed = data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const Read whole = ReadInChunks(stream, seed, 0);
  FUZZ_REQUIRE(whole.data.size() <= stream.size());
  // Each request takes three bytes and is owed at most one three-byte answer; the opening
  // requests are nine bytes.
  FUZZ_REQUIRE(whole.events.size() <= stream.size() / 3);
  FUZZ_REQUIRE(whole.outgoing.size() <= 9 + stream.size());
  FUZZ_REQUIRE(ReadInChunks(stream, seed, 1) == whole);
  FUZZ_REQUIRE(ReadInChunks(stream, seed, 2 + seed % 64) == whole);

  CheckEscapedDataComesBack(stream);
  CheckSubnegotiationComesBack(stream);
  return 0;
}
