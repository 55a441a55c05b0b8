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
};

// Where ports come from.
class PortProvider {
 public:
  virtual ~PortProvider() = default;
  // The ports this machine offers, in a stable order.
  virtual std::vector<std::string> ListPorts() = 0;
  // Opens and configures a port; nullptr when it does not exist or another program holds it.
  virtual std::unique_ptr<SerialPort> Open(const std::string& name) = 0;
};

}  // namespace tavik
