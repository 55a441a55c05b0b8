// SPDX-License-Identifier: GPL-3.0-or-later
// The Telnet bytes this client meets (RFC 854, 855) and the options it negotiates.
#pragma once

#include <cstdint>

namespace tavik::telnet {

inline constexpr std::uint8_t kIac = 255;   // interpret as command; doubled as a data byte
inline constexpr std::uint8_t kDont = 254;  // please stop, or do not start, performing
inline constexpr std::uint8_t kDo = 253;    // please start performing
inline constexpr std::uint8_t kWont = 252;  // I refuse, or stop, performing
inline constexpr std::uint8_t kWill = 251;  // I want to start, or I agree to perform
inline constexpr std::uint8_t kSb = 250;    // subnegotiation begins
inline constexpr std::uint8_t kSe = 240;    // subnegotiation ends

inline constexpr std::uint8_t kBinary = 0;           // RFC 856: 8-bit data, CR NUL untouched
inline constexpr std::uint8_t kEcho = 1;             // RFC 857
inline constexpr std::uint8_t kSuppressGoAhead = 3;  // RFC 858
inline constexpr std::uint8_t kComPortOption = 44;   // RFC 2217

}  // namespace tavik::telnet
