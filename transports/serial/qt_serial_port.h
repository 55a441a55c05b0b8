// SPDX-License-Identifier: GPL-3.0-or-later
// Serial ports on Qt Serial Port: the system's ports plus any extra names given on the command
// line (pseudo-terminals, which the system's list never shows).
#pragma once

#include <string>
#include <vector>

#include "port/port_providers.h"
#include "port/serial_port.h"

namespace tavik {

class QtPortProvider final : public Transport {
 public:
  explicit QtPortProvider(std::vector<std::string> extraPorts = {});
  // A device's path: any name that is no address with a scheme.
  bool Owns(const std::string& name) const override;
  // One more name to list after the system's ports, unless it is there already.
  void AddPort(const std::string& name) override;
  void RemovePort(const std::string& name) override;
  using PortProvider::Open;
  std::vector<PortInfo> ListPorts() override;
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override;

 private:
  std::vector<std::string> extraPorts_;
};

}  // namespace tavik
