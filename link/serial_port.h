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
  // Throws away whatever waits in the input queue, so that what comes next is new.
  virtual void DiscardInput() = 0;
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
  kOther,         // anything else; systemText says what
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
