// SPDX-License-Identifier: GPL-3.0-or-later
// A serial port as the link sees it: a handful of operations behind which sit Qt Serial Port in
// the program and scripted ports in the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

using Bytes = std::vector<std::uint8_t>;

// The line settings a port runs with. The defaults are the panel's; a port may refuse some (a
// pseudo-terminal has no parity and no modem lines) and goes on with what it accepted.
struct LineSettings {
  std::uint32_t baud = 19200;
  int dataBits = 8;
  char parity = 'E';  // 'N', 'E', 'O', or '?' for one Qt does not name
  int stopBits = 1;
  bool dtr = true;
  bool rts = true;
  // False on a raw network port: the server sets its line from its own configuration, and
  // nothing of it can be learnt over the connection.
  bool known = true;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// How one wait for a reply ended, told to the port so that a trace over it can say so.
struct WaitEnd {
  enum class Kind {
    kReply,           // `bytes` arrived and were read
    kNoReply,         // the idle limit passed with nothing waiting
    kKeptGrowing,     // more than any reply holds kept arriving; `bytes` were waiting
    kPortFailed,      // the port failed under the wait (device removed)
    kConnectionLost,  // a network port's connection ended under the wait
    kCancelled,       // the program is ending
  };
  Kind kind = Kind::kNoReply;
  std::uint32_t elapsedMs = 0;
  std::uint32_t bytes = 0;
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
  // What the port accepted of the panel's line settings.
  virtual LineSettings Settings() const { return {}; }
  // How long the input must stay unchanged before what waits is taken for a whole reply; 0 for
  // a serial line, where two successive polls seeing the same count end it. A reply crossing a
  // network comes in segments whose gaps are not the line's, so a network port asks for more.
  virtual std::uint32_t ReplySilenceMs() const { return 0; }
  // A network port fails by losing its connection, not its device.
  virtual bool OverNetwork() const { return false; }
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

// Why a port did not open.
enum class OpenCause {
  kNoPermission,  // the user may not open the device
  kHeld,          // another program holds it
  kNotPresent,    // there is no such device, or it has gone
  kNotSerial,     // the path names something that is not a serial port
  kNameTooLong,   // the path is too long for the name of the port's lock file
  kBadLockFile,   // the port's lock file is no lock file (systemText names it and says how)
  // A network port (socket:// or rfc2217://); systemText holds the system's words where any.
  kBadNetworkName,    // the name is no network port's (systemText says why)
  kNameNotResolved,   // the server's name is not known
  kRefused,           // nothing listens on that port of the server
  kNoRoute,           // no way to the server over the network
  kTimedOut,          // the server did not answer the connection in time
  kClosedByServer,    // the server closed the connection before any exchange
  kServerBusy,        // the server said why it refused (its text in systemText) and closed
  kNotComPortServer,  // an rfc2217:// server that will not let the line be set
  kCancelled,         // the program is ending: nothing to tell
  kOther,             // anything else; systemText says what
};

struct OpenFailure {
  OpenCause cause = OpenCause::kOther;
  std::string systemText;   // the system's own words, where it gave any
  std::string holder = {};  // kHeld: the program and its process id, where the system tells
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
