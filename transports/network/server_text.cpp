// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/server_text.h"

namespace tavik {

// Makes a server's raw bytes quotable and recognises a busy answer in the text. ServerText only
// notes a gap at a space or an unprintable byte and writes its space before the next printable
// one, so gaps at either end vanish: "\r\nbusy\r\n" becomes "busy".
std::string ServerText(const Bytes& bytes) {
  std::string text;
  bool gap = false;
  for (const std::uint8_t byte : bytes) {
    if (byte > ' ' && byte < 0x7F) {
      if (gap && !text.empty())
        text += ' ';
      gap = false;
      if (text.size() == kMostServerTextChars)
        return text + "…";
      text += static_cast<char>(byte);
    } else {
      gap = true;
    }
  }
  return text;
}

// Lowers only A to Z, so the result does not hang on the locale.
bool SaysInUse(std::string_view text) {
  std::string lower;
  for (const char c : text)
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower.find("in use") != std::string::npos || lower.find("busy") != std::string::npos;
}

bool IsTextByte(std::uint8_t byte) {
  return (byte >= ' ' && byte < 0x7F) || byte == '\t' || byte == '\r' || byte == '\n';
}

}  // namespace tavik
