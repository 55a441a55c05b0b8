// SPDX-License-Identifier: GPL-3.0-or-later
// A port as the protocol sees it: a handful of operations, whatever the transport behind them (a
// serial device, a server on the network, a scripted port in the tests). Each transport words its
// own failures; the protocol only passes its words on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/words.h"

namespace tavik {

using Bytes = std::vector<std::uint8_t>;

// The line settings a port runs with. The defaults are the panel's; a port may refuse some (a
// pseudo-terminal has no parity and no modem lines) and goes on with what it accepted.
struct LineSettings {
  std::uint32_t baud = 19200;
  int dataBits = 8;
  char parity = 'E';  // 'N', 'E', 'O', or '?' for one the port does not name
  int stopBits = 1;
  bool dtr = true;
  bool rts = true;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Why a port did not open, as much as the dialog and the tools act on; the words say the rest.
enum class OpenCause {
  kNotFound,         // no such port, or it has gone: no device, no server by that name or port
  kNoAccess,         // the user may not open it
  kBusy,             // another program, or another client of its server, holds it
  kRefusedSettings,  // it will not take the panel's line settings
  kConnectionLost,   // the way to it broke, or it did not answer in time
  kCancelled,        // the program is ending: nothing to tell
  kOther,            // anything else: not a port at all, a name it cannot take
};

struct OpenFailure {
  OpenCause cause = OpenCause::kOther;
  // The transport's own words, the line under "Ошибка открытия порта": why, and what to do where
  // the user can act. UTF-8.
  std::string words;
  std::string holder = {};  // kBusy: the program and its process id, where the system tells
};

// What is said of something a wait met: the line that tells it under a failure's message, which
// the window and tavik-cli both show in Russian, and the trace's event, in the window's Russian
// and the tools' English. Each fills in its %1 in its own way.
struct WaitWords {
  std::string_view message;
  Words trace;
};

// What the protocol says of a port itself, in its transport's own words: each transport keeps
// them with its other words.
struct PortWords {
  // The port failed under a wait, %1 after the wait began: the message's line ("Порт отказал
  // через %1 ожидания: …", %1 "1,2 с") and the trace's event ("the port failed after %1", %1
  // "48 мс", "48 ms").
  WaitWords failedUnderWait;
  // The trace's words for the line when the port has no settings to report (Settings() is
  // nullopt): why it has none.
  Words lineNotReported;
  // The line reported errors during a wait (LineReport), %1 which: added to the message's line,
  // and the trace's event. Empty: the protocol's own words for a line.
  WaitWords lineReported = {};
};

// What a line said of itself: errors its receiver met in what came (parity, framing, an
// overrun) and a break. A port that cannot learn them reports none.
struct LineReport {
  bool parity = false;
  bool framing = false;
  bool overrun = false;
  bool lineBreak = false;
  bool Any() const { return parity || framing || overrun || lineBreak; }
  LineReport& operator|=(const LineReport& more) {
    parity |= more.parity;
    framing |= more.framing;
    overrun |= more.overrun;
    lineBreak |= more.lineBreak;
    return *this;
  }
  friend bool operator==(const LineReport&, const LineReport&) = default;
};

// How one wait for a reply ended, told to the port so that a trace over it can say so.
struct WaitEnd {
  enum class Kind {
    kReply,        // `bytes` arrived and were read
    kNoReply,      // the idle limit passed with nothing waiting
    kKeptGrowing,  // more than any reply holds kept arriving, or bytes kept coming until the
                   // wait's limit without the pause that ends a reply; `bytes` were waiting
    kPortFailed,   // the port failed under the wait (its device or its connection gone)
    kCancelled,    // the program is ending
  };
  Kind kind = Kind::kNoReply;
  std::uint32_t elapsedMs = 0;
  std::uint32_t bytes = 0;
  WaitWords failedWords = {};  // kPortFailed: the port's words for it (PortWords::failedUnderWait)
  LineReport line = {};        // what the line reported during the wait
  WaitWords lineWords = {};    // the port's words for it (PortWords::lineReported)
};

// An open port: 19200 baud, 8 data bits, even parity, 1 stop bit, DTR and RTS raised, held by
// this program alone. Destroying it closes the port and drops what is still queued.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Hands the bytes to the port and returns without waiting until they are sent.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  // Bytes waiting in the input queue; nullopt once the port has failed (device removed).
  virtual std::optional<std::uint32_t> BytesWaiting() = 0;
  // The oldest waiting byte; nullopt when none can be read.
  virtual std::optional<std::uint8_t> ReadByte() = 0;
  // Throws away whatever waits in the input queue, so that what comes next is new, and returns
  // what it threw away, for the trace.
  virtual Bytes DiscardInput() = 0;
  // What the port accepted of the panel's line settings; nullopt where the line is set elsewhere
  // and the port cannot learn it (PortWords::lineNotReported says why).
  virtual std::optional<LineSettings> Settings() const { return LineSettings{}; }
  // How long the input must stay unchanged before what waits is taken for a whole reply; 0 for
  // a serial line, where two successive polls seeing the same count end it. A reply crossing a
  // network comes in segments whose gaps are not the line's, so a network port asks for more.
  // On a port that asks for a silence the reception rule also ends a reply as soon as what
  // waits is one whole frame (PeekInput), and the wait's limit bounds the whole wait.
  virtual std::uint32_t ReplySilenceMs() const { return 0; }
  // The first `count` bytes waiting in the input queue, left there; fewer when fewer wait, none
  // from a port that cannot show them.
  virtual Bytes PeekInput(std::uint32_t /*count*/) { return {}; }
  // What the line reported of itself since the last call; taken at the end of every wait.
  virtual LineReport TakeLineReport() { return {}; }
  // Whether opening the port costs more than sending a frame (a connection made and set up at
  // each open). A run of frames, as the display test sends them, then keeps it open from its
  // start to its stop instead of opening it for each.
  virtual bool CostlyToReopen() const { return false; }
  // A port that opened but whose far end refused it before anything came back (another client
  // held it after all): why, as an open's failure; the exchange is then told as a port that did
  // not open. nullopt for a port that was not refused.
  virtual std::optional<OpenFailure> RefusedAfterOpening() const { return std::nullopt; }
  // How the port is spoken of, in its transport's words.
  virtual const PortWords& Wording() const = 0;
  // Told at the end of every wait for a reply; nothing to do for a port itself.
  virtual void WaitEnded(const WaitEnd& /*end*/) {}
};

// What the system knows of a port's device; what it does not know stays empty.
struct PortInfo {
  std::string name;  // the path Open takes
  std::string description;
  std::string manufacturer;
  std::string serialNumber;
  std::string byId;  // its name under /dev/serial/by-id, which stays the same across plugs
};

// Where ports come from.
class PortProvider {
 public:
  virtual ~PortProvider() = default;
  // The ports this machine offers, in a stable order. Each call asks the system afresh.
  virtual std::vector<PortInfo> ListPorts() = 0;
  // Opens and configures a port; nullptr when it cannot, with the reason in `failure`. A port
  // another program holds is left exactly as it was.
  virtual std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) = 0;
  std::unique_ptr<SerialPort> Open(const std::string& name) {
    OpenFailure ignored;
    return Open(name, ignored);
  }
};

}  // namespace tavik
