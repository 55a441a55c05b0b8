// SPDX-License-Identifier: GPL-3.0-or-later
// What the serial line itself forces on an exchange, the floor that a benchmark compares a
// measured exchange against. No program can be faster than this on a real line.
#pragma once

#include <cstddef>

namespace tavik::bench {

// A character on the line is a start bit, 8 data bits, the parity bit and a stop bit.
inline constexpr double kBitsPerCharacter = 11.0;
inline constexpr double kBaud = 19200.0;
// The reply rule decides on two successive polls that find the same count, and each poll waits
// for the tick counter to advance by more than 5 ms. The first of the two can come the moment
// the last byte is in; the second comes more than 5 ms later: one poll gap a reply.
inline constexpr double kPollFloorMs = 5.0;

constexpr double LineMs(std::size_t characters) {
  return static_cast<double>(characters) * kBitsPerCharacter * 1000.0 / kBaud;
}

// The least an exchange can take: every byte it sends and receives goes over the line one after
// the other (the panel answers only once a frame is in), its fixed pauses pass, and after the
// last byte of each reply comes the poll gap that confirms the count unchanged.
constexpr double MinimumExchangeMs(std::size_t bytesSent, std::size_t bytesReceived, int replies,
                                   double pausesMs) {
  return LineMs(bytesSent + bytesReceived) + pausesMs + replies * kPollFloorMs;
}

}  // namespace tavik::bench
