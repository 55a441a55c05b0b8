// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame_capture.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tavik {

namespace {

// Collects sent and received frames in memory and writes them out as one pcapng capture. Take is
// the filter and the store: it copies a frame's bytes and gives its port a number, the port's
// position in interfaces_. Follow hooks Take onto a log so that entries arrive by themselves.
// Pcapng reads the stored lists without changing them, so it can be called at any point and builds
// the whole capture afresh; each body is put together first, because a block states its length
// ahead of its contents.
constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A;
constexpr std::uint32_t kInterfaceDescription = 1;
constexpr std::uint32_t kEnhancedPacket = 6;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr std::uint16_t kEndOfOptions = 0;
constexpr std::uint16_t kShbUserApplication = 4;
constexpr std::uint16_t kIfName = 2;
constexpr std::uint16_t kIfDescription = 3;
constexpr std::uint16_t kEpbFlags = 2;
constexpr std::uint32_t kInbound = 1;  // the flags' two direction bits
constexpr std::uint32_t kOutbound = 2;

// Shifts rather than copies memory, so the output is little-endian on any host.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

// Counts from the start of the string, so it aligns properly only in a body that began empty and
// holds nothing but 32-bit groups before the value.
void PadTo32Bits(std::string& out) {
  while (out.size() % 4 != 0)
    out += '\0';
}

// An option: its code, its length, its value padded to 32 bits. A value longer than an option
// can say is cut to what it can.
void PutOption(std::string& body, std::uint16_t code, std::string_view value) {
  value = value.substr(0, 0xFFFF);
  Put16(body, code);
  // The length leaves the padding out, which is how a reader knows where the value ends: three
  // bytes are stored as length 3, the bytes, then one zero.
  Put16(body, static_cast<std::uint16_t>(value.size()));
  body += value;
  PadTo32Bits(body);
}

void PutEndOfOptions(std::string& body) {
  Put16(body, kEndOfOptions);
  Put16(body, 0);
}

// A block: its type, its total length, the body, the total length again.
void PutBlock(std::string& out, std::uint32_t type, const std::string& body) {
  // The 12 bytes are the type and the two copies of the length, four bytes each.
  const auto total = static_cast<std::uint32_t>(body.size() + 12);
  Put32(out, type);
  Put32(out, total);
  out += body;
  Put32(out, total);
}

}  // namespace

void FrameCapture::Take(const TraceEntry& entry, const std::string& port) {
  if (entry.direction == TraceEntry::Direction::kEvent || entry.discarded || entry.bytes.empty())
    return;
  auto found = std::find(interfaces_.begin(), interfaces_.end(), port);
  if (found == interfaces_.end())
    found = interfaces_.insert(interfaces_.end(), port);
  // Interfaces are only ever appended, so the position stored here stays right for packets taken
  // earlier.
  packets_.push_back({entry.time, entry.direction == TraceEntry::Direction::kReceived,
                      static_cast<std::uint32_t>(found - interfaces_.begin()), entry.bytes});
}

void FrameCapture::Follow(ExchangeLog& log, std::string port) {
  // The earlier handler is moved into the new one before the assignment replaces it, so several
  // followers can be chained on one log.
  log.onEntry = [this, before = std::move(log.onEntry),
                 port = std::move(port)](const TraceEntry& entry) {
    if (before)
      before(entry);
    Take(entry, entry.port.empty() ? port : entry.port);
  };
}

std::string FrameCapture::Pcapng() const {
  std::string out;
  std::string body;
  Put32(body, kByteOrderMagic);
  Put16(body, 1);  // version 1.0
  Put16(body, 0);
  Put32(body, 0xFFFFFFFF);  // the section's length is not given
  Put32(body, 0xFFFFFFFF);
  PutOption(body, kShbUserApplication, application_);
  PutEndOfOptions(body);
  PutBlock(out, kSectionHeader, body);

  for (const std::string& port : interfaces_) {
    body.clear();
    Put16(body, kCaptureLinkType);
    Put16(body, 0);
    Put32(body, 0);  // no snapshot length: every byte is kept
    PutOption(body, kIfName, port);
    PutOption(body, kIfDescription, application_ + " on " + port);
    PutEndOfOptions(body);
    PutBlock(out, kInterfaceDescription, body);
  }

  for (const Packet& packet : packets_) {
    using namespace std::chrono;
    // The 64-bit time is split with its high half first, although each half is itself
    // little-endian.
    const auto micros = static_cast<std::uint64_t>(
        duration_cast<microseconds>(packet.time.time_since_epoch()).count());
    body.clear();
    Put32(body, packet.interface);
    Put32(body, static_cast<std::uint32_t>(micros >> 32));
    Put32(body, static_cast<std::uint32_t>(micros & 0xFFFFFFFF));
    // Captured length, then original length: equal because nothing is cut.
    Put32(body, static_cast<std::uint32_t>(packet.bytes.size()));
    Put32(body, static_cast<std::uint32_t>(packet.bytes.size()));
    body.append(packet.bytes.begin(), packet.bytes.end());
    PadTo32Bits(body);
    std::string flags;
    // The flags word contains zero bytes, so it travels as a string with its size, not as C text.
    Put32(flags, packet.inbound ? kInbound : kOutbound);
    PutOption(body, kEpbFlags, flags);
    PutEndOfOptions(body);
    PutBlock(out, kEnhancedPacket, body);
  }
  return out;
}

}  // namespace tavik
