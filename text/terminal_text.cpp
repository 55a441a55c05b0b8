// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/terminal_text.h"

#include <cstdio>

#include "text/bidi_controls.h"

namespace tavik {

namespace {

std::string ByteEscape(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

bool IsShownAsIs(std::uint32_t c) {
  if (c == '\n' || c == '\t')
    return true;
  if (c < 0x20 || c == 0x7F)
    return false;  // C0 controls and DEL
  if (c >= 0x80 && c <= 0x9F)
    return false;  // C1 controls
  if (IsBidiControl(c))
    return false;  // bidirectional embeddings, overrides and isolates
  return true;
}

// The smallest code point each length may carry: a longer form of a smaller one is invalid.
constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::string TerminalSafeFilter::Flush() {
  std::string out;
  for (const char byte : pending_)
    out += ByteEscape(static_cast<unsigned char>(byte));
  pending_.clear();
  expected_ = 0;
  return out;
}

std::string TerminalSafeFilter::Feed(char c) {
  const auto byte = static_cast<unsigned char>(c);
  std::string out;
  if (expected_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      pending_ += c;
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (pending_.size() < expected_)
        return out;
      const bool valid = codePoint_ >= kLeast[expected_] && codePoint_ <= 0x10FFFF &&
                         !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
      if (!valid)
        return Flush();
      if (IsShownAsIs(codePoint_)) {
        out = pending_;
      } else {
        char text[12];
        std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(codePoint_));
        out = text;
      }
      pending_.clear();
      expected_ = 0;
      return out;
    }
    out = Flush();  // cut short: the held bytes stand alone, and this one starts afresh
  }
  if (byte < 0x80)
    return out + (IsShownAsIs(byte) ? std::string(1, c) : ByteEscape(byte));
  if ((byte & 0xE0) == 0xC0) {
    expected_ = 2;
    codePoint_ = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    expected_ = 3;
    codePoint_ = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    expected_ = 4;
    codePoint_ = byte & 0x07;
  } else {
    return out + ByteEscape(byte);  // a continuation byte alone, or no UTF-8 lead at all
  }
  pending_ = std::string(1, c);
  return out;
}

std::string TerminalSafeFilter::Finish() {
  return Flush();
}

std::string TerminalSafe(std::string_view text) {
  TerminalSafeFilter filter;
  std::string out;
  for (const char c : text)
    out += filter.Feed(c);
  return out + filter.Finish();
}

}  // namespace tavik
