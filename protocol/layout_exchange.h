// SPDX-License-Identifier: GPL-3.0-or-later
// The exchanges with the panel as sequences on an open port, shared by the window and the
// command-line tool. Each leaves the last frame sent in `tx` and the last reply in `rx`; opening,
// closing and telling the user are the caller's. Before each frame goes out, whatever waits in the
// input queue from before is thrown away, so a reply always answers the frame just sent.
#pragma once

#include <cstdint>

#include "port/clock.h"
#include "port/serial_port.h"
#include "protocol/exchange_words.h"
#include "protocol/layout_codec.h"

namespace tavik {

inline constexpr int kWriteReplyLimit = 1000;  // empty polls per write frame
inline constexpr int kReadReplyLimit = 2000;   // empty polls for the read reply
inline constexpr std::uint32_t kUnitsPauseMs = 200;
inline constexpr std::uint32_t kTestPauseMs = 100;  // longer than the 165 bytes take on the line
// The display test sends a frame this long after the previous one's sequence has ended.
inline constexpr std::uint32_t kTestPeriodMs = 300;

enum class WriteOutcome { kOk, kNoReplyToNames, kNoReplyToUnits, kCancelled };

// Names frame, wait; pause; units frame, wait. Stops after the names frame when it goes
// unanswered. Any reply counts as acceptance. The layout must have passed CheckLayout. A
// cancelled clock ends it where it stands, with nothing more sent.
WriteOutcome WriteLayout(SerialPort& port, Clock& clock, const PanelLayout& layout, Bytes& tx,
                         Bytes& rx);

// How a write ended, for the exchange trace.
ExchangeEnd WriteExchangeEnd(WriteOutcome outcome);

// Sends the read request and waits for the reply, `limit` empty polls at most; true when `rx`
// holds one (false also when the clock was cancelled: ask the clock).
bool RequestLayout(SerialPort& port, Clock& clock, Bytes& tx, Bytes& rx,
                   int limit = kReadReplyLimit);

// Sends one display-test frame and pauses until it has left the port.
void SendTestFrame(SerialPort& port, Clock& clock, std::uint8_t pattern, TestCounter counter,
                   Bytes& tx);

}  // namespace tavik
